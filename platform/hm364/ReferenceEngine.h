// ReferenceEngine: the thesaurus calls of the engine (REmemory, REapp, REdb,
// REentlst, REentry, REetpar1, REetpar2) over MyThes, on the records of
// HmAbi.h.
//
// Entries of a look-up: the word as given, its lower case, then the stems the
// language's Hunspell dictionary gives for it (each also in lower case), each
// kept once and only when the thesaurus knows it. Every entry is read as one part marked RE_LAST_PART,
// also when reading fails, so a caller's part loop always ends. The first
// parser kind turns an entry's part into its meanings with their synonyms;
// the second lists the meanings of all entries at once and fills a meaning's
// synonyms when that meaning's part is parsed.
#pragma once

#include <cstdint>

namespace qk::hm {

class ReferenceEngine {
public:
    static int16_t Memory(void** handleField, void* owner, uint16_t recordClass,
                          uint16_t operation);
    static int16_t App(void* session, uint16_t kind, uint16_t operation);
    static int16_t Database(void* database, uint16_t kind, uint16_t operation);
    static int16_t EntryList(void* list, uint16_t kind, uint16_t operation);
    static int16_t Entry(void* reader, uint16_t kind, uint16_t operation);
    static int16_t ParseEntry(void* parser, uint16_t kind, uint16_t operation);
    static int16_t ParseMeanings(void* parser, uint16_t kind, uint16_t operation);
};

} // namespace qk::hm
