// libFuzzer target over graphic import from help pages: the input is the
// picture a topic shows in the line, floating, inside a link and with an
// image map; the parser reads it through the document's stream and graphic
// filter into image tokens, which are then copied as the topic cache does.
//
// Decoded pictures are limited to 16 MB here (the toolkit's default is 256):
// inputs that declare huge sizes would otherwise spend each run filling
// memory instead of reaching new code.
#include "help/fuzz/FuzzPageHost.h"
#include "help/parser/HelpHTMLParser.h"
#include "platform/tools/QkMemoryStream.h"

#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr size_t GRAPHIC_FUZZ_MAX_INPUT = 256 * 1024;

constexpr std::string_view PAGE = "<map name=m><area coords=\"0,0,3,3\" href=\"b.htm\"></map>"
                                  "<p><img src=\"pic\"> <img src=\"pic\" align=left usemap=\"#m\">"
                                  " <a href=\"b.htm\"><img src=\"pic\" align=right></a></p>";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QImageReader::setAllocationLimit(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > GRAPHIC_FUZZ_MAX_INPUT)
        return 0;
    qk::FuzzPageHost host;
    host.SetPage("pic", std::string_view(reinterpret_cast<const char*>(data), size));
    qk::QkMemoryStream in(PAGE.data(), PAGE.size());
    qk::HelpTokenList list;
    qk::HelpHTMLParser parser(in, 1);
    parser.pTokenList = &list;
    parser.pDocInfo = &host;
    parser.pGraphicFilter = host.GetGraphicFilter();
    parser.aBaseURL = qk::String(qk::FuzzPageHost::FOLDER_URL) + "page.htm";
    (void)parser.CallParser();
    qk::HelpTokenList copy;
    copy.AppendCopies(list);
    return 0;
}
