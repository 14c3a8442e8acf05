// helptopic: renders, prints and exports one topic of a compiled help file.
//
//   helptopic compile CONFIG.hcf               compiles the help configuration
//   helptopic list FILE                        topic ids and titles
//   helptopic png FILE ID OUT.png [WIDTH [ZOOM [HITS]]]
//                                              the topic at WIDTH pixels (800)
//                                              and ZOOM percent (100), with
//                                              the hits of the word HITS marked
//   helptopic pdf FILE ID OUT.pdf              the topic printed, with page headers
//   helptopic text|rtf FILE ID [FROM TO]       plain text or RTF of the tokens
//                                              FROM..TO (default: the whole topic)
//
// Exit code 0 on success, 1 on bad arguments, 2 when the file or topic
// cannot be read or the output cannot be written.
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/compiler/HelpCompiler.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpSelection.h"
#include "platform/ui/Printer.h"
#include "platform/ui/VirtualDevice.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

using namespace qk;

namespace {

int usage()
{
    std::cerr << "usage: helptopic compile CONFIG.hcf\n"
                 "       helptopic list FILE\n"
                 "       helptopic png FILE ID OUT.png [WIDTH [ZOOM [HITS]]]\n"
                 "       helptopic pdf FILE ID OUT.pdf\n"
                 "       helptopic text|rtf FILE ID [FROM TO]\n";
    return 1;
}

long number(const char* s, long fallback)
{
    try {
        return std::stol(s);
    } catch (...) {
        return fallback;
    }
}

// A device in twips at `zoom` percent.
void setZoom(OutputDevice& dev, long zoom)
{
    dev.SetMapMode(MapMode(MAP_TWIP, Point(), Fraction(zoom, 100), Fraction(zoom, 100)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    QApplication app(argc, argv);
    if (command == "compile")
        return HelpCompiler::CreateHTMLHelpFile(String(argv[2]), 1, nullptr, nullptr) ? 0 : 2;

    HelpDocInfo info;
    if (info.ReadHeader(String(argv[2]), false) != 0) {
        std::cerr << "helptopic: cannot read " << argv[2] << "\n";
        return 2;
    }
    info.SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    info.SetFlag(HelpDocInfo::FLAG_LOAD_IMAGES, true);
    if (command == "list") {
        for (const auto& [id, topic] : info.pTopicTable->Entries())
            std::cout << id << "\t" << info.GetTitle(topic) << "\n";
        return 0;
    }
    if (argc < 4)
        return usage();
    Topic* topic = info.pTopicTable->Seek(uint32_t(number(argv[3], 0)));
    int error = 0;
    std::unique_ptr<HelpTokenList> tokens =
        topic ? info.pReader->ReadTopic(topic, &info, error, nullptr) : nullptr;
    if (!tokens) {
        std::cerr << "helptopic: no topic " << argv[3] << " (error " << error << ")\n";
        return 2;
    }
    HelpDoc doc(&info);
    doc.aTitle = info.GetTitle(topic);

    if (command == "png" && argc >= 5) {
        const long width = argc > 5 ? number(argv[5], 800) : 800;
        const long zoom = argc > 6 ? number(argv[6], 100) : 100;
        if (width < 16 || width > 8000 || zoom < 10 || zoom > 1000)
            return usage();
        if (argc > 7)
            tokens->SearchText(String(argv[7]), true, nullptr);
        doc.SetTokenList(std::move(tokens));
        VirtualDevice dev;
        setZoom(dev, zoom);
        dev.SetOutputSizePixel(Size(width, 100));
        doc.Format(&dev, 0, false, 0);
        const long height = dev.LogicToPixel(Size(0, doc.CalcTextSize(nullptr).height)).height;
        dev.SetOutputSizePixel(Size(width, std::clamp(height + 10, 10L, 32000L)));
        doc.Show(&dev, 0, 0);
        return dev.GetImage().save(QString::fromLocal8Bit(argv[4]), "PNG") ? 0 : 2;
    }
    if (command == "pdf" && argc >= 5) {
        doc.SetTokenList(std::move(tokens));
        Printer printer;
        printer.SetOutputFileName(String(argv[4]));
        printer.SetMapMode(MapMode(MAP_TWIP));
        if (!printer.StartJob(doc.aTitle.empty() ? String("help") : doc.aTitle))
            return 2;
        doc.Format(&printer, 0, false, 0);
        doc.ShowDoc(&printer, doc.pLineList.get(), 0, 0);
        printer.EndPage();
        return printer.EndJob() ? 0 : 2;
    }
    if (command == "text" || command == "rtf") {
        const uint32_t count = uint32_t(tokens->Count());
        doc.SetTokenList(std::move(tokens));
        VirtualDevice dev;
        setZoom(dev, 100);
        dev.SetOutputSizePixel(Size(800, 600));
        doc.Format(&dev, 0, false, 0);
        if (argc >= 6 && count > 0) {
            const uint32_t from = uint32_t(std::clamp(number(argv[4], 0), 0L, long(count - 1)));
            const uint32_t to =
                uint32_t(std::clamp(number(argv[5], 0), long(from), long(count - 1)));
            uint32_t line = doc.pLineList->FindLineOfToken(from);
            if (line == LineList::NONE)
                line = 0;
            auto selection = std::make_unique<HelpSelection>(line, 0, Point(), from, 0);
            selection->aEnd.nToken = to;
            selection->aEnd.nChar = HelpSelectionPoint::BEYOND_LINE_END;
            doc.ChangeSelection(std::move(selection));
        }
        String text, rtf;
        doc.CreateClipboardStrings(text, rtf, false);
        std::cout << (command == "text" ? text : rtf) << "\n";
        return 0;
    }
    return usage();
}
