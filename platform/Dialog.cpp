// A dialog's life: made, shown modal or modeless, ended; and the commands it handles by default.
#include "platform/Dialog.h"

#include <optional>
#include <vector>

#include "platform/App.h"
#include "platform/Seams.h"
#include "platform/impl/DialogWidget.h"
#include "platform/impl/Layer.h"
#include "platform/impl/QtInternals.h"

using platform::H;

// The dialog data is made here, before any window exists, so every member can use m_data without a
// check; Create makes the window later.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_parent(parent), m_data(std::make_unique<DialogData>()) {}

CDialog::~CDialog() {
    if (m_data->widget) {
        static_cast<DialogWidget*>(m_data->widget)->Disown();
        delete m_data->widget;
    }
}

HWND CDialog::FindChildHandle(int id) const {
    auto it = m_data->controls.find(id);
    return it == m_data->controls.end() ? nullptr : H(it->second);
}

namespace {
// While this holds a value, DoModal does not run a dialog: it ends it at once with that value and
// records its template id in g_dialogsShown, which TakeDialogs hands back and empties.
std::optional<int> g_dialogAnswer;
std::vector<unsigned> g_dialogsShown;
}  // namespace

namespace seams {
void AnswerDialogs(std::optional<int> answer) {
    g_dialogAnswer = answer;
}
std::vector<unsigned> TakeDialogs() {
    return std::exchange(g_dialogsShown, {});
}
}  // namespace seams

// Gives -1 when the template cannot be found; a dialog that OnInitDialog already ended during
// Create is not run, and its EndDialog result is returned.
int CDialog::DoModal() {
    if (!Create())
        return -1;
    if (g_dialogAnswer) {
        g_dialogsShown.push_back(m_templateId);
        if (!m_data->ended)
            EndDialog(*g_dialogAnswer);
        return m_data->result;
    }
    if (!m_data->ended)
        m_data->widget->exec();
    return m_data->result;
}

void CDialog::ShowModeless() {
    if (!Create())
        return;
    // A dialog closed before would otherwise still report HasEnded; the result stays -1 until
    // EndDialog is called again.
    m_data->ended = false;
    m_data->result = -1;
    m_data->widget->show();
    m_data->widget->raise();
    m_data->widget->activateWindow();
}

// The result is recorded before the window is told, so HasEnded and GetEndResult hold even when no
// window was made.
void CDialog::EndDialog(int result) {
    m_data->ended = true;
    m_data->result = result;
    if (m_data->widget)
        m_data->widget->QDialog::done(result);
}

bool CDialog::HasEnded() const {
    return m_data->ended;
}
int CDialog::GetEndResult() const {
    return m_data->result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;  // the bad box has been reported; the dialog stays open
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

const MessageMap* CDialog::GetMessageMap() const {
    static const MessageMap map(CWnd::GetMessageMap());
    return &map;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
        } else if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
        } else if (CWinApp* app = AfxGetApp()) {
            // Commands no window handles go to the application.
            if (const MessageMapEntry* e = app->GetMessageMap()->Find(WM_COMMAND, LOWORD(wParam))) {
                // Held for the handler's whole call, so the command is known to come from this
                // dialog.
                const platform::CommandFromWindow from(this);
                e->handler(app, wParam, lParam);
            }
        }
        return 0;
    }
    // The low four bits of the system command are masked off before it is compared with SC_CLOSE,
    // so closing the window acts as Cancel.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        OnCancel();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
