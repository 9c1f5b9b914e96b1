// Resource and control numbers.
#pragma once

constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDS_ABOUTBOX = 101;
constexpr unsigned IDD_QUENLITH_DIALOG = 102;
constexpr unsigned IDP_SOCKETS_INIT_FAILED = 103;
constexpr unsigned IDD_ROLL_STATS = 104;
constexpr unsigned IDS_ROLL_STATS = 105;
constexpr unsigned IDD_ANSWERS = 106;
constexpr unsigned IDS_ANSWERS = 107;
constexpr unsigned IDD_CERTIFICATE = 108;          // a server's certificate is not trusted: trust it?
constexpr unsigned IDD_CERTIFICATE_CHANGED = 109;  // it is not the one trusted before: trust the new one?
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDB_LOGO = 129;

constexpr unsigned IDM_ABOUTBOX = 0x0010;
constexpr unsigned IDM_ROLL_STATS = 0x0030;
constexpr unsigned IDM_ANSWERS = 0x0040;

// The answers a window ends with: OK (the Close button of the main window) and Cancel.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr int IDC_STATIC = -1;

constexpr int IDC_SEND_TEXT = 1001;
constexpr int IDC_WANT_STR = 1002;  // 1002-1007: wanted Str, Int, Wis, Dex, Con, Other
constexpr int IDC_PARSE = 1008;
constexpr int IDC_WANT_TOTAL = 1009;
constexpr int IDC_CONNECT = 1010;
constexpr int IDC_SERVER = 1011;
constexpr int IDC_PORT = 1012;
constexpr int IDC_SEND = 1013;
constexpr int IDC_MAX_STR = 1014;  // 1014-1019: best Str ... Other
constexpr int IDC_MAX_TOTAL = 1020;
constexpr int IDC_CUR_STR = 1021;  // 1021-1026: current Str ... Other
constexpr int IDC_CUR_TOTAL = 1027;
constexpr int IDC_OUTPUT = 1029;
constexpr int IDC_USE_STR = 1030;  // 1030-1035: Str ... Other take part
constexpr int IDC_USE_TOTAL = 1036;
constexpr int IDC_STATUS = 1037;
constexpr int IDC_TOTAL_ROLLS = 1038;
constexpr int IDC_DISCARD = 1039;
constexpr int IDC_ACCEPT = 1040;
constexpr int IDC_DISCONNECT = 1041;
constexpr int IDC_AUTO_ACCEPT = 1042;
constexpr int IDC_HELP_BUTTON = 1043;
constexpr int IDC_SEND_FILE_CHECK = 1044;
constexpr int IDC_SELECT_FILE = 1045;
constexpr int IDC_ROLLS_LEFT = 1046;
constexpr int IDC_TLS = 1047;  // a secure connection: "tls://" before the server

// The roll statistics window.
constexpr int IDC_STATS_CHART = 1050;  // 1050-1055: Str ... Other, 1056: the total of the checked stats
constexpr int IDC_STATS_TOTAL_CHART = 1056;
constexpr int IDC_STATS_TEXT = 1057;
constexpr int IDC_STATS_CLEAR = 1058;

// The answers window.
constexpr int IDC_ANSWER_REROLL = 1060;
constexpr int IDC_ANSWER_ACCEPT = 1061;
