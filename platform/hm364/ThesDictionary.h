// ThesDictionary: one MyThes thesaurus (".idx" + ".dat"), loaded once per
// process and shared by every database that uses it (like SpellDictionary).
#pragma once

#include "platform/hm364/EngineText.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class MyThes;

namespace qk::hm {

class ThesDictionary {
public:
    // A synonym split into its text and the label in its trailing brackets
    // ("blessed (similar term)" -> "blessed", "similar term").
    struct Synonym {
        std::string text;
        std::string label;
        bool hasLabel = false;
    };
    struct Meaning {
        std::string text; // the meaning's definition: part of speech and first synonym
        std::vector<Synonym> synonyms;
    };

    // The thesaurus `base` + ".idx"/".dat", shared when loaded already; null
    // (and `error` set) when it cannot be read.
    [[nodiscard]] static std::shared_ptr<ThesDictionary> Open(const std::string& base,
                                                              std::string& error);

    ThesDictionary(const ThesDictionary&) = delete;
    ThesDictionary& operator=(const ThesDictionary&) = delete;
    ~ThesDictionary();

    // The meanings of a word as written (engine set in and out); empty when
    // the thesaurus does not have it.
    [[nodiscard]] std::vector<Meaning> Lookup(std::string_view word);

    // Splits a trailing " (label)" off a synonym (engine set).
    [[nodiscard]] static Synonym SplitLabel(std::string_view synonym);

private:
    ThesDictionary() = default;

    std::mutex m_mutex; // MyThes reads through one FILE*
    std::unique_ptr<MyThes> m_thes;
    DictEncoding m_encoding = DictEncoding::Utf8;
    uint64_t m_datSize = 0; // bytes of the ".dat" file when it was opened
};

} // namespace qk::hm
