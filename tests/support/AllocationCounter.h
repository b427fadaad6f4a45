#pragma once

namespace kivotest {
// How many times the program's operator new (every form) has been called so
// far. Only in the test programs that compile support/AllocationCounter.cpp,
// whose global replacement of operator new and delete does the counting.
long allocationCount();
} // namespace kivotest
