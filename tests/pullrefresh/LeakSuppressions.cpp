// Fontconfig keeps part of its parsed configuration for the life of the process; the leak
// checker would blame every test that lays out text.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
