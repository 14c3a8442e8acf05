// OTarvoStringImpl: owned and borrowed texts of string handles.
//
// Texts are malloc'ed, since decoders hand received texts over with
// setBuffer and hosts may pass texts between handles. A new text is always
// made before the old one is freed, so a handle can take its own text.
#include "remote/OTarvoStringImpl.h"

#include "platform/tools/Assert.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qk::remote {

char* copyText(const char* text, bool& failed)
{
    failed = false;
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (!copy) {
        failed = true;
        return nullptr;
    }
    std::memcpy(copy, text, n);
    return copy;
}

void OTarvoStringImpl::clear()
{
    if (!constFlag)
        std::free(text);
    text = nullptr;
    constFlag = 1;
}

void OTarvoStringImpl::setBuffer(char* owned)
{
    QK_ASSERT(!constFlag || !owned || owned != text, "OTarvoStringImpl::setBuffer",
              "a borrowed text is never taken as owned, so never freed here (1)");
    if (!constFlag && text != owned)
        std::free(text);
    text = owned;
    constFlag = 0;
}

bool OTarvoStringImpl::setCopy(const char* copy)
{
    bool failed = false;
    char* owned = copyText(copy, failed);
    if (failed)
        return false;
    setBuffer(owned);
    return true;
}

void OTarvoStringImpl::setBorrowed(const char* borrowed)
{
    if (!constFlag && text == borrowed)
        return; // keeps owning it: freeing it would leave the handle dangling
    clear();
    text = const_cast<char*>(borrowed);
    constFlag = 1;
}

OTarvoStringImpl* OTarvoStringImpl::duplicate() const
{
    auto* copy = new (std::nothrow) OTarvoStringImpl;
    if (!copy)
        return nullptr;
    if (constFlag) {
        copy->setBorrowed(text);
    } else if (!copy->setCopy(text)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace qk::remote
