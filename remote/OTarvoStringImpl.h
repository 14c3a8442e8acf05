// OTarvoStringImpl: what a string handle (OTarvoString) points to - one
// NUL-terminated text, owned or borrowed.
#pragma once

namespace qk::remote {

// Invariants:
//   1. constFlag != 0: text is borrowed (or null) and never freed here.
// With constFlag == 0 the text is null or a malloc'ed block this handle
// frees: whoever hands a text to setBuffer must have it from malloc, as no
// cheap test tells where a pointer came from. An empty handle has
// constFlag 1 and a null text.
struct OTarvoStringImpl {
    int constFlag = 1;
    char* text = nullptr;

    // Frees an owned text and takes `owned` (malloc'ed, or null) as owned.
    void setBuffer(char* owned);
    // Owns a copy of `copy` (null stays null); false (handle unchanged)
    // without memory. Safe when `copy` is this handle's own text.
    bool setCopy(const char* copy);
    // Borrows `borrowed`; an owned text is freed, unless it is that text,
    // which the handle then keeps owning.
    void setBorrowed(const char* borrowed);
    // Frees an owned text; the handle is empty afterwards.
    void clear();
    // A new handle: borrowed text stays borrowed, an owned one is copied;
    // null without memory.
    [[nodiscard]] OTarvoStringImpl* duplicate() const;

    OTarvoStringImpl() = default;
    ~OTarvoStringImpl() { clear(); }
    OTarvoStringImpl(const OTarvoStringImpl&) = delete;
    OTarvoStringImpl& operator=(const OTarvoStringImpl&) = delete;
};

// A malloc'ed copy of text (null for null); null also without memory, which
// `failed` then reports.
char* copyText(const char* text, bool& failed);

} // namespace qk::remote
