#pragma once
// The exact arithmetic of drawings and their pictures as a table of text lines ("what = result"),
// computed by the code under test. The desktop (x87) and the WebAssembly build (software 80-bit
// type, code page table) must give the same lines: both are compared with one committed file.
#include <string>
#include <vector>

std::vector<std::string> ArithmeticTable();
