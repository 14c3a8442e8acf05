// LanguageData: the engine's per-language data files ("xx_spl.dat",
// "xx_hyp.dat", "xx_the.dat"), small text files that name the dictionaries to
// load.
//
// Format (UTF-8 text, one entry a line):
//
//   QKHM spell 1                      first line: kind ("spell", "hyph" or "thes")
//                                     and version
//   # comment                         blank lines and lines starting with '#' are skipped
//   <code> <dialect|*> <path>         engine language code, dialect value, dictionary
//
// A spelling entry's path names a Hunspell dictionary without its extension
// (".aff" and ".dic" are appended); a hyphenation entry's path names a Hyphen
// pattern file; a thesaurus entry's path names a MyThes thesaurus without its
// extension (".idx" and ".dat"). Relative paths are taken from the data file's directory.
// Example ("gr_spl.dat"):
//
//   QKHM spell 1
//   6 128 /usr/share/hunspell/de_DE
//   6 64  /usr/share/hunspell/de_CH
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qk::hm {

enum class DataKind { Spell, Hyph, Thes };

// Why a data file gave no dictionary (engine error details).
struct DataError {
    uint16_t detail; // HM_ERR_NO_DATA or HM_ERR_BAD_DATA
    std::string message;
};

// The dictionary path for (code, dialect) in the data file `dir` + `file`: the
// first entry with that code and dialect (or '*'), else the first with that
// code. A missing file, a wrong header or no entry for the code is an error.
[[nodiscard]] std::optional<std::string> FindDictionary(const std::string& dir,
                                                        const std::string& file, DataKind kind,
                                                        uint8_t code, uint32_t dialect,
                                                        DataError& error);

} // namespace qk::hm
