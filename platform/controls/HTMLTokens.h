// Token ids of the HTML tokenizer (HTMLParser) and the tag-name lookup.
#pragma once

#include <string_view>

namespace qk {

// Single tokens have ids below HTML_PAIRED_FIRST. Every paired tag has an
// even start id and its end id right after it (HTML_X_OFF == HTML_X_ON + 1).
enum HtmlTokenId : int {
    HTML_TOKEN_NONE = 0,     // end of input
    HTML_TEXTTOKEN,          // running text; GetTokenText() is the text
    HTML_NEWPARA,            // a line end inside preformatted text
    HTML_NONBREAKSPACE,      // a hard space (&nbsp;)
    HTML_COMMENT,            // "!--" + comment + "--"
    HTML_UNKNOWNCONTROL_ON,  // unknown start tag: GetTagName(), raw rest in GetTokenText()
    HTML_UNKNOWNCONTROL_OFF, // unknown end tag
    HTML_LINEBREAK,          // BR
    HTML_HORZRULE,           // HR
    HTML_IMAGE,              // IMG
    HTML_AREA,               // AREA
    HTML_COL,                // COL
    HTML_BASE,               // BASE, META, LINK: single tags parsers ignore
    HTML_META,
    HTML_LINK,

    HTML_PAIRED_FIRST = 100,
    HTML_PARABREAK_ON = HTML_PAIRED_FIRST,
    HTML_PARABREAK_OFF,
    HTML_HEAD1_ON,
    HTML_HEAD1_OFF,
    HTML_HEAD2_ON,
    HTML_HEAD2_OFF,
    HTML_HEAD3_ON,
    HTML_HEAD3_OFF,
    HTML_HEAD4_ON,
    HTML_HEAD4_OFF,
    HTML_HEAD5_ON,
    HTML_HEAD5_OFF,
    HTML_HEAD6_ON,
    HTML_HEAD6_OFF,
    HTML_CENTER_ON,
    HTML_CENTER_OFF,
    HTML_BOLD_ON,
    HTML_BOLD_OFF,
    HTML_ITALIC_ON,
    HTML_ITALIC_OFF,
    HTML_UNDERLINE_ON,
    HTML_UNDERLINE_OFF,
    HTML_STRIKE_ON,
    HTML_STRIKE_OFF,
    HTML_STRIKETHROUGH_ON,
    HTML_STRIKETHROUGH_OFF, // S
    HTML_FONT_ON,
    HTML_FONT_OFF,
    HTML_ANCHOR_ON,
    HTML_ANCHOR_OFF,
    HTML_MAP_ON,
    HTML_MAP_OFF,
    HTML_PREFORMTXT_ON,
    HTML_PREFORMTXT_OFF,
    HTML_UNORDERLIST_ON,
    HTML_UNORDERLIST_OFF,
    HTML_ORDERLIST_ON,
    HTML_ORDERLIST_OFF,
    HTML_DEFLIST_ON,
    HTML_DEFLIST_OFF,
    HTML_DD_ON,
    HTML_DD_OFF,
    HTML_DT_ON,
    HTML_DT_OFF,
    HTML_LISTITEM_ON,
    HTML_LISTITEM_OFF,
    HTML_TABLE_ON,
    HTML_TABLE_OFF,
    HTML_TABLEROW_ON,
    HTML_TABLEROW_OFF,
    HTML_TABLEDATA_ON,
    HTML_TABLEDATA_OFF,
    HTML_TABLEHEADER_ON,
    HTML_TABLEHEADER_OFF,
    HTML_COLGROUP_ON,
    HTML_COLGROUP_OFF,
    HTML_BODY_ON,
    HTML_BODY_OFF,
    HTML_HEAD_ON,
    HTML_HEAD_OFF,
    HTML_HTML_ON,
    HTML_HTML_OFF,
    // Paired tags whose content stays in the text flow (wrappers).
    HTML_DIVISION_ON,
    HTML_DIVISION_OFF,
    HTML_SPAN_ON,
    HTML_SPAN_OFF,
    // Paired tags whose content is not topic text. SCRIPT and STYLE content
    // is delivered as one raw text token (no tags, no entities inside).
    HTML_TITLE_ON,
    HTML_TITLE_OFF,
    HTML_SCRIPT_ON,
    HTML_SCRIPT_OFF,
    HTML_STYLE_ON,
    HTML_STYLE_OFF,
    HTML_PAIRED_END
};

[[nodiscard]] constexpr bool IsPairedStart(int token)
{
    return token >= HTML_PAIRED_FIRST && token < HTML_PAIRED_END &&
           (token - HTML_PAIRED_FIRST) % 2 == 0;
}
[[nodiscard]] constexpr bool IsPairedEnd(int token)
{
    return token > HTML_PAIRED_FIRST && token < HTML_PAIRED_END &&
           (token - HTML_PAIRED_FIRST) % 2 == 1;
}
static_assert(HTML_HEAD6_OFF == HTML_HEAD1_ON + 11, "heading ids must be consecutive pairs");
static_assert(IsPairedStart(HTML_STYLE_ON) && IsPairedEnd(HTML_STYLE_OFF));

// The start id of a tag name (any case), or HTML_TOKEN_NONE for an unknown
// name. For single tags this is their only id.
[[nodiscard]] int LookupHtmlTag(std::string_view name);

} // namespace qk
