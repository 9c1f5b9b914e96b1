// The roll form's bindings: which control shows which value, in the order pull and push go through them.
#include "ui/QuenlithDlg.h"

#ifndef QUENLITH_DEFAULT_SERVER
#define QUENLITH_DEFAULT_SERVER "127.0.0.1"
#endif

const char* const kDefaultServer = QUENLITH_DEFAULT_SERVER;

void CQuenlithDlg::BindRollForm(CDataExchange* dx) {
    for (int i = 0; i < kStatCount; ++i)
        DDX_Text(dx, IDC_MAX_STR + i, m_nMax[i]);
    for (int i = 0; i < kStatCount; ++i)
        DDX_Text(dx, IDC_WANT_STR + i, m_nWanted[i]);
    DDX_Text(dx, IDC_WANT_TOTAL, m_nWantedTotal);
    DDX_Text(dx, IDC_MAX_TOTAL, m_nMaxTotal);
    for (int i = 0; i < kStatCount; ++i)
        DDX_Text(dx, IDC_CUR_STR + i, m_nCurrent[i]);
    DDX_Text(dx, IDC_CUR_TOTAL, m_nCurrentTotal);
    DDX_Text(dx, IDC_SERVER, m_strServer);
    DDX_Text(dx, IDC_PORT, m_nPort);
    DDX_Text(dx, IDC_SEND_TEXT, m_strSendText);
    DDX_CBString(dx, IDC_PARSE, m_strParse);
    DDX_Check(dx, IDC_USE_STR + 1, m_bUseInt);
    DDX_Check(dx, IDC_USE_STR + 2, m_bUseWis);
    DDX_Check(dx, IDC_USE_STR + 3, m_bUseDex);
    DDX_Check(dx, IDC_USE_STR + 4, m_bUseCon);
    DDX_Check(dx, IDC_USE_STR + 5, m_bUseOther);
    DDX_Check(dx, IDC_USE_TOTAL, m_bUseTotal);
    DDX_Check(dx, IDC_USE_STR, m_bUseStr);
    DDX_Text(dx, IDC_STATUS, m_strStatus);
    DDX_Text(dx, IDC_TOTAL_ROLLS, m_nTotalRolls);
    DDX_Check(dx, IDC_AUTO_ACCEPT, m_bAutoAccept);
    DDX_Check(dx, IDC_SEND_FILE_CHECK, m_bSendFileOnAccept);
}
