// Leaks that are not the program's: the font configuration library keeps its caches until the process
// ends, and the application object, kept for the whole run, never releases them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The targets that check for leaks now and then would otherwise list the suppression after each check.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
