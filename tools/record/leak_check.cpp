// What LeakSanitizer leaves out of stage-record's leak check (in sanitizer builds; elsewhere this
// function is never called): Mesa's driver, loaded for runs that draw, keeps buffers it never
// frees, and those are the driver's own, not the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
// Quietly: the recorder's error output stays its own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
