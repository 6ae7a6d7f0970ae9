// Visibility of the library's internal classes. Builds that compile the
// project's tests and benchmarks export them so those programs can reach them;
// other builds keep them hidden and export only the public interface.
#pragma once

#if defined(ZR_EXPORT_INTERNALS)
#define ZR_INTERNAL_API __attribute__((visibility("default")))
#else
#define ZR_INTERNAL_API
#endif
