// HelpDownloadChooserPage: rows, chained check buttons, the chosen list.
//
// Rows stand in the wizard's order (folder, file, then version as a number),
// so the versions of one help file form a run from the oldest. A help
// file's rows are those whose name starts with "<dir>_<name>_" (the second
// "_" included, so "a_x_" never matches rows of "a_xy").
#include "helpviewer/HelpDownloadChooserPage.h"

#include "help/HelpResId.h"
#include "helpviewer/HelpUpdateName.h"
#include "helpviewer/TabCheckBox.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/MessBox.h"

#include <algorithm>

namespace qk::viewer {

namespace {

// The name up to and including its second "_" (the whole name without one).
String prefixOf(const String& name)
{
    // For "doc_intro_3" the first "_" is at 3 and the second at 9, so the prefix is "doc_intro_";
    // a name with one "_" or none has no second one, and the whole name comes back, matching only
    // names that start with all of it.
    const size_t first = name.find('_');
    const size_t second = first == String::npos ? String::npos : name.find('_', first + 1);
    return second == String::npos ? name : String(name.substr(0, second + 1));
}

// True when name begins with prefix, letters compared without case; the size check comes first so
// substr never asks for more than name holds, and a name equal to the prefix counts as a match.
bool startsWithIgnoreCase(const String& name, const String& prefix)
{
    return name.size() >= prefix.size() &&
           String(name.substr(0, prefix.size())).EqualsIgnoreCase(prefix);
}

} // namespace

// The list control becomes a TabCheckBox only when the resource has it, so pCheckBox stays null
// otherwise and every later use checks it; each row keeps its INetFileInfo pointer as entry data,
// which the handlers and CalcDownloadList read back.
HelpDownloadChooserPage::HelpDownloadChooserPage(Window* parent, INetFileInfoList* fileList)
    : HelpDownloadPage(parent, PAGE_CHOOSER), pFileList(fileList)
{
    if (GetControl(LID_CHOOSER_LIST))
        pCheckBox = static_cast<TabCheckBox*>(
            ReplaceControl(LID_CHOOSER_LIST, std::make_unique<TabCheckBox>(this)));
    pSizeText = Text(LID_SIZE);
    if (pCheckBox) {
        for (size_t i = 0; i < pFileList->Count(); ++i) {
            INetFileInfo* entry = pFileList->GetObject(i);
            const HelpUpdateName name(entry->name);
            // Common archives get no row; CalcDownloadList adds them next to a checked entry whose
            // common name the server lists.
            if (name.IsCommon())
                continue;
            // Four tab-separated columns end with a tab, leaving column index 4 for
            // SetDescriptions to fill.
            pCheckBox->InsertEntry(name.GetDir() + "\t" + name.GetFile() + "\t" +
                                       name.GetVersionText() + "\t" +
                                       HelpUpdateName::CreateSizeStr(entry->size) + "\t",
                                   QkTabListBox::LIST_APPEND, entry);
        }
        pCheckBox->SetSelectHdl(Hdl([this](void*) { return ListBoxSelectHdl(pCheckBox); }));
        pCheckBox->SetCheckButtonHdl(Hdl([this](void*) { return CheckBoxHdl(pCheckBox); }));
    }
    // The chosen list is still empty here, so the text shows the size of an empty choice.
    ShowFileSize();
    // The destructor stops the timer before the page goes, so the handler does not run on a
    // destroyed page.
    aTimer.SetTimeoutHdl(Hdl([this](void* t) { return TimeoutHdl(static_cast<Timer*>(t)); }));
    aTimer.SetTimeout(100);
    aTimer.Start();
}

HelpDownloadChooserPage::~HelpDownloadChooserPage()
{
    aTimer.Stop();
}

long HelpDownloadChooserPage::CheckBoxHdl(TabCheckBox* box)
{
    // The row whose button changed; its entry's name gives the prefix that picks out the other
    // versions of the same help file.
    const uint32_t pos = box->GetHdlEntryPos();
    const auto* entry = static_cast<const INetFileInfo*>(box->GetEntryData(pos));
    if (!entry)
        return 0;
    const String prefix = prefixOf(entry->name);
    auto sameFile = [&](uint32_t p) {
        const auto* e = static_cast<const INetFileInfo*>(box->GetEntryData(p));
        return e && startsWithIgnoreCase(e->name, prefix);
    };
    bool changed = false;
    // Versions run from the oldest, so unchecking walks down and stops at the first row that is
    // unchecked or of another file; with v1, v2, v3 checked, unchecking v2 also unchecks v3 but
    // leaves v1.
    if (!box->IsChecked(pos)) {
        // Newer versions need this one: uncheck them.
        for (uint32_t p = pos + 1; p < box->GetEntryCount() && box->IsChecked(p) && sameFile(p);
             ++p) {
            box->CheckEntryPos(p, false);
            changed = true;
        }
    } else {
        // This version needs every older one: check them.
        for (uint32_t p = pos; p-- > 0 && !box->IsChecked(p) && sameFile(p);) {
            box->CheckEntryPos(p, true);
            changed = true;
        }
    }
    // The hint appears at most once per page, and only when the chain changed another row.
    if (changed && !bHintShown) {
        bHintShown = true;
        InfoBox(this, HelpResString(STR_CHAIN_HINT,
                                    "Older versions of a help file are chosen with newer ones."))
            .Execute();
    }
    // The choice and its size are rebuilt after every click, chained or not.
    CalcDownloadList();
    ShowFileSize();
    return 0;
}

// Selecting a row changes nothing; only check buttons alter the choice.
long HelpDownloadChooserPage::ListBoxSelectHdl(TabCheckBox*)
{
    return 0;
}

void HelpDownloadChooserPage::CalcDownloadList()
{
    // Rebuilt from scratch in row order, so unchecking a row also drops the common archive it
    // brought in unless another checked row brings it again.
    aChosenList.clear();
    if (!pCheckBox)
        return;
    for (uint32_t pos = 0; pos < pCheckBox->GetEntryCount(); ++pos) {
        if (!pCheckBox->IsChecked(pos))
            continue;
        auto* entry = static_cast<INetFileInfo*>(pCheckBox->GetEntryData(pos));
        aChosenList.push_back(entry);
        // Names compare upper-cased, so the common archive matches in any case; the find keeps one
        // copy when several versions share it, and the break stops at the first match.
        const String common = HelpUpdateName::CreateCommonFileName(entry->name).Upper();
        for (size_t i = 0; i < pFileList->Count(); ++i) {
            INetFileInfo* candidate = pFileList->GetObject(i);
            if (candidate->name.Upper() != common)
                continue;
            if (std::find(aChosenList.begin(), aChosenList.end(), candidate) == aChosenList.end())
                aChosenList.push_back(candidate);
            break;
        }
    }
}

void HelpDownloadChooserPage::ShowFileSize()
{
    // Summed in 64 bits over the chosen list, common archives included, the same entries whose
    // sizes NextClicked adds to the dialog's total.
    uint64_t bytes = 0;
    for (const INetFileInfo* entry : aChosenList)
        bytes += entry->size;
    if (pSizeText)
        pSizeText->SetText(HelpResString(STR_SIZE, "Size") + ": " +
                           HelpUpdateName::CreateSizeStr(bytes));
}

long HelpDownloadChooserPage::TimeoutHdl(Timer*)
{
    // Without a callback nothing is fetched and the description column stays empty.
    if (onWantDescriptions)
        onWantDescriptions();
    return 0;
}

void HelpDownloadChooserPage::SetDescriptions(const String& fileText)
{
    if (!pCheckBox)
        return;
    // Walks the text line by line; a last line without a line break still counts, and a trailing
    // \r is dropped so CR LF line endings work.
    size_t start = 0;
    while (start < fileText.size()) {
        size_t end = fileText.find('\n', start);
        if (end == String::npos)
            end = fileText.size();
        String line(fileText.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines without "=" are skipped; the key is upper-cased for comparing, and the text stops
        // at a second "=", so "A.ZIP=New pages=x" gives "New pages".
        const size_t eq = line.find('=');
        if (eq == String::npos)
            continue;
        const String key = String(line.substr(0, eq)).Upper();
        const size_t eq2 = line.find('=', eq + 1);
        const String text(line.substr(eq + 1, eq2 == String::npos ? String::npos : eq2 - eq - 1));
        for (uint32_t pos = 0; pos < pCheckBox->GetEntryCount(); ++pos) {
            const auto* entry = static_cast<const INetFileInfo*>(pCheckBox->GetEntryData(pos));
            // Only the first row with that name gets the text; a key naming no row is ignored.
            if (entry && entry->name.Upper() == key) {
                pCheckBox->SetEntryText(text, pos, 4);
                break;
            }
        }
    }
}

} // namespace qk::viewer
