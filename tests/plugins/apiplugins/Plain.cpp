// A shared object in a plugin folder that is not a plugin: no plugin entries.
extern "C" __attribute__((visibility("default"))) int zr_not_a_plugin() { return 7; }
