// Helpers of the topic parser tests: a document with a topic table and
// switches, parsing HTML text into a token dump.
#pragma once

#include "help/HelpDocInfo.h"
#include "help/TopicTable.h"
#include "help/parser/HelpHTMLParser.h"
#include "platform/tools/QkMemoryStream.h"

#include <string>

namespace qk::test {

// One token per item: text as "word", a control token as its kind
// (printable) or #code, then ":text" when it has text and (v1,v2,v3) when
// a value is set; items separated by blanks.
inline std::string Dump(const HelpTokenList& list)
{
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i) {
        const HelpToken& t = *list.GetObject(i);
        if (!out.empty())
            out += ' ';
        if (!t.bControl) {
            out += '"' + t.aText + '"';
            continue;
        }
        if (t.cKind >= 32)
            out += t.cKind;
        else
            out.append("#").append(std::to_string(int(t.cKind)));
        if (!t.aText.empty()) {
            std::string text = t.aText;
            if (t.cKind == 'T')
                text = std::string("<")
                           .append(std::to_string(static_cast<unsigned char>(text[0])))
                           .append(">")
                           .append(text.substr(1));
            out += ":" + text;
        }
        if (t.nValue1 || t.nValue2 || t.nValue3)
            out.append("(")
                .append(std::to_string(t.nValue1))
                .append(",")
                .append(std::to_string(t.nValue2))
                .append(",")
                .append(std::to_string(t.nValue3))
                .append(")");
    }
    return out;
}

// A document whose folder is file:///doc/ with an empty topic table.
class ParseDoc {
public:
    ParseDoc()
    {
        doc.pTopicTable = std::make_unique<TopicTable>(true);
        doc.aFolderURL = "file:///doc/";
        doc.aFileURL = "file:///doc/test.hcf";
    }
    void AddTopic(uint32_t id, const std::string& url)
    {
        auto* t = new Topic(String(url), id, 1);
        doc.pTopicTable->Insert(id, t);
        doc.pTopicTable->AddToURLIndex(t);
    }
    void AddSwitch(const std::string& name, const std::string& value)
    {
        doc.aSwitches.push_back(std::make_unique<HelpSwitch>(String(name), String(value)));
    }
    uint32_t IdOf(const std::string& url) { return doc.pTopicTable->FindURLTopic(String(url)); }

    // Parses `html` as the page file:///doc/a.htm (topic `topicId`) into a list.
    std::string Parse(const std::string& html, uint16_t mode = 0, const std::string& anchor = {},
                      uint32_t topicId = 0, int* result = nullptr)
    {
        QkMemoryStream in(html.data(), html.size());
        HelpHTMLParser p(in, 1);
        p.pTokenList = &list;
        p.pDocInfo = &doc;
        p.aBaseURL = "file:///doc/a.htm";
        p.nTopicId = topicId;
        p.nMode = mode;
        p.aAnchor = anchor;
        p.bAnchorReached = anchor.empty();
        const int r = p.CallParser();
        if (result)
            *result = r;
        const std::string d = Dump(list);
        list.Clear();
        return d;
    }

    HelpDocInfo doc;
    HelpTokenList list;
};

} // namespace qk::test
