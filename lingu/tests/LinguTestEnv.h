// Test support: where the engine and the generated language data are, and a
// LinguBase view that lets tests read the engine blocks.
#pragma once

#include "lingu/LinguBaseImpl.h"
#include "lingu/SpellCheck.h"

#include <string>
#include <vector>

namespace qk::test {

// The build's library folder (libhm364.so) and its generated data files.
std::string LibDir();
std::string DataDir();
// Programs the tests start find the engine: LD_LIBRARY_PATH gets LibDir().
// The test program itself finds it through its run path.
void UseBuiltEngine();
// Whether the Debian dictionary behind a data-file prefix is installed.
bool HasLanguageData(const std::string& prefix);

// Text split into lines.
std::vector<std::string> Lines(const std::string& text);

// A spell checker whose implementation tests may read.
class ProbeSpellCheck : public SpellCheck {
public:
    using SpellCheck::SpellCheck;
    LinguBaseImpl& Impl() { return *GetImpl(); }
    void* Block(uint16_t language) { return GetImpl()->GetBlock(GetLanguagePos(language)); }
};

} // namespace qk::test
