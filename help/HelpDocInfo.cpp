// HelpDocInfo: the open help document.
//
// Invariants: pMainTopic is null or an entry of pTopicTable; the topics of
// pTopicTable belong to this document and are deleted with it. aFolderURL
// ends in "/", so what follows it in a topic URL is a relative name (the
// archive entry name, the sub-folder tested by CheckDynProgramSwitch).
#include "help/HelpDocInfo.h"

#include "help/HelpDLL.h"
#include "help/HelpDebugWindow.h"
#include "help/HelpDocReader.h"
#include "help/HelpLocations.h"
#include "help/HelpRemote.h"
#include "help/HelpUserStorage.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "help/search/WordIndex.h"
#include "platform/archive/SimpleFileArchive.h"
#include "platform/controls/GraphicFilter.h"
#include "platform/tools/Assert.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"

namespace qk {

HelpDocInfo::HelpDocInfo()
{
    aMemoryTimer.SetTimeout(MEMORY_CLEANUP_MS);
    aMemoryTimer.SetTimeoutHdl(Link::Make<&HelpDocInfo::MemoryCleanUpTimerHdl>(this));
}

HelpDocInfo::~HelpDocInfo()
{
    // Stopped first, so the cleanup handler cannot run while members are being destroyed.
    aMemoryTimer.Stop();
    if (pTopicTable)
        pTopicTable->Reset();
}

void HelpDocInfo::SetTopicTable(std::unique_ptr<TopicTable> table)
{
    // The old table's topics are deleted before the new table is stored. pMainTopic must already
    // be null or point into the new table when this is called, as the assertion checks.
    if (pTopicTable)
        pTopicTable->Reset();
    pTopicTable = std::move(table);
    QK_ASSERT(!pMainTopic || (pTopicTable && pTopicTable->Get(pMainTopic->nId) == pMainTopic),
              "HelpDocInfo::SetTopicTable", "the main topic is an entry of the table");
}

int HelpDocInfo::ReadHeader(const String& file, bool headerOnly)
{
    aFileURL = file;
    pReader = std::make_unique<HelpDocReader>(file);
    const int result = pReader->ReadHeader(this, headerOnly);
    // A failed or header-only read returns before the archive is opened; aFileURL and pReader are
    // set in either case.
    if (result != HelpDocReader::READ_OK || headerOnly)
        return result;
    DirEntry archive(pReader->GetFileName());
    // The reader's file name with its final name replaced; for example, "/doc/x.hlp" gives
    // "/doc/zhelp".
    archive.SetName("zhelp");
    // The archive is kept by HelpDLL, so documents in one folder share it.
    pArchive = HelpDLL::Get()->GetFileArchive(archive.GetFull());
    return HelpDocReader::READ_OK;
}

String& HelpDocInfo::GetTitle(Topic* topic)
{
    if (pReader)
        pReader->ScanTitles(this);
    const String page(HelpURL::WithoutFragment(topic->aURL));
    // Only a topic with an empty title whose URL has a fragment borrows a title; for example,
    // "a.htm#s2" takes the title of the topic for "a.htm". The `page != topic` test stops it
    // copying its own empty title.
    if (topic->aTitle.empty() && page.size() < topic->aURL.size() && pTopicTable) {
        const uint32_t id = pTopicTable->FindURLTopic(page);
        if (const Topic* page = pTopicTable->Get(id); page && page != topic)
            topic->aTitle = page->aTitle;
    }
    return topic->aTitle;
}

HelpKeywordList* HelpDocInfo::GetKeywordList()
{
    // Scanning happens only while the list is null, so a scan that finds no keywords is repeated
    // on the next call.
    if (!pKeywordList && pReader)
        pReader->ScanKeywords(this);
    return pKeywordList.get();
}

String HelpDocInfo::FindSwitchValue(const String& name)
{
    // Switches with empty values are skipped, so a later non-empty switch of the same name is used
    // instead.
    for (const auto& s : aSwitches)
        if (s->aName.EqualsIgnoreCase(name) && !s->aValue.empty())
            return s->aValue;
    if (!name.EqualsIgnoreCase("System"))
        return String();
    Config helpIni(FindININame(false, nullptr));
    helpIni.SetGroup("Debug");
    // A non-empty ini value is not stored as a switch, so the ini is read again on each call; only
    // the "UNIX" default is kept.
    String value = helpIni.ReadKey("System");
    if (value.empty()) {
        value = "UNIX";
        aSwitches.push_back(std::make_unique<HelpSwitch>(String("System"), value));
    }
    return value;
}

void HelpDocInfo::CheckDynProgramSwitch(const String& url)
{
    if (!HasFlag(FLAG_DYNAMIC_PROGRAM_SWITCH) || aFolderURL.empty() ||
        url.compare(0, aFolderURL.size(), aFolderURL) != 0)
        return;
    const String rest(url.substr(aFolderURL.size()));
    // Only a page in a sub-folder names a program.
    const size_t slash = rest.find('/');
    // A slash at position 0 means an empty folder name, and no slash means a page directly in the
    // folder.
    if (slash == String::npos || slash == 0)
        return;
    const String folder(rest.substr(0, slash));
    if (folder.EqualsIgnoreCase("common") || folder.EqualsIgnoreCase("velluser"))
        return;
    for (auto& s : aSwitches) {
        if (s->aName.EqualsIgnoreCase("Program")) {
            s->aValue = folder.substr(1);
            return;
        }
    }
}

String HelpDocInfo::GetLegacyConfigName() const
{
    const auto path = HelpURL::ToPath(aFileURL);
    // Uses the file name when the URL maps to a path, else the URL's last segment; for example,
    // "x.hlp" becomes "x.cfg".
    DirEntry name(path ? DirEntry(*path).GetName() : HelpURL::GetLastName(aFileURL));
    name.SetExtension("cfg");
    return (DirEntry(HelpDLL::Get()->GetConfigDir()) + name).GetFull();
}

String HelpDocInfo::GetConfigName() const
{
    uint32_t hash = 2166136261u; // FNV-1a over the folder URL
    for (unsigned char c : aFolderURL) {
        hash ^= c;
        hash *= 16777619u;
    }
    const auto path = HelpURL::ToPath(aFileURL);
    DirEntry name(path ? DirEntry(*path).GetName() : HelpURL::GetLastName(aFileURL));
    // The base drops the extension, so "x.hlp" gives "x-" followed by the hash bytes, most
    // significant first.
    String base = name.GetBase();
    base += '-';
    AppendHex(base, uint8_t(hash >> 24));
    AppendHex(base, uint8_t(hash >> 16));
    AppendHex(base, uint8_t(hash >> 8));
    AppendHex(base, uint8_t(hash));
    return (DirEntry(HelpDLL::Get()->GetConfigDir()) + DirEntry(base + ".cfg")).GetFull();
}

namespace {
// The storage to read: the keyed one, or an older unkeyed one while the
// keyed one does not exist.
String storageToRead(const HelpDocInfo& doc)
{
    const String name = doc.GetConfigName();
    if (DirEntry(name).Exists())
        return name;
    const String legacy = doc.GetLegacyConfigName();
    // If neither file exists, the keyed name is returned, so reading finds nothing and later saves
    // go there.
    return DirEntry(legacy).Exists() ? legacy : name;
}
} // namespace

std::unique_ptr<QkStream> HelpDocInfo::CreateRemoteStream(const String& url) const
{
    // The archive entry name is the URL's part after the folder URL. A URL with no entry falls
    // through to the free CreateRemoteStream, which is qualified so this member does not call
    // itself.
    if (pArchive && !aFolderURL.empty() && url.compare(0, aFolderURL.size(), aFolderURL) == 0)
        if (auto s = pArchive->GetFile(String(url.substr(aFolderURL.size()))))
            return s;
    return ::qk::CreateRemoteStream(url);
}

bool HelpDocInfo::DoesURLExist(const String& url) const
{
    if (pArchive && !aFolderURL.empty() && url.compare(0, aFolderURL.size(), aFolderURL) == 0 &&
        pArchive->HasFile(String(url.substr(aFolderURL.size()))))
        return true;
    // The scheme test ignores case; non-file URLs are tested by opening a stream, and file URLs by
    // whether the file exists.
    if (!String(url.substr(0, 7)).EqualsIgnoreCase("file://"))
        return ::qk::CreateRemoteStream(url) != nullptr;
    const auto path = HelpURL::ToPath(url);
    return path && DirEntry(*path).Exists();
}

long HelpDocInfo::MemoryCleanUpTimerHdl(Timer* timer)
{
    // A search reschedules while it runs; dropping its index under it would
    // leave it working on a deleted object.
    if (m_searchesRunning != 0) {
        if (timer)
            timer->Start();
        return 1;
    }
    // The timer is not restarted after the index is dropped; GetWordIndex makes the index again
    // when next needed.
    pWordIndex.reset();
    return 1;
}

void HelpDocInfo::CreateDebugWindow(bool minimized)
{
    // Replaces any earlier log together with its lines.
    pDebugWindow = std::make_unique<HelpDebugWindow>();
    pDebugWindow->SetText(aFileURL);
    pDebugWindow->Show(minimized);
}

void HelpDocInfo::ReadBookmarks()
{
    // Reading twice must not list every bookmark twice (and save them so).
    aBookmarks.Clear();
    HelpUserStorage::ReadBookmarks(storageToRead(*this), aBookmarks);
}

bool HelpDocInfo::SaveBookmarks()
{
    const bool saved = HelpUserStorage::SaveBookmarks(GetConfigName(), aBookmarks);
    // The handler is called whether or not the save succeeded. Saving always writes the keyed
    // name, so a legacy file is no longer read once the keyed one exists.
    CallHdl(aBookmarksChangedHdl, this);
    return saved;
}

void HelpDocInfo::ReadAnnotations()
{
    // Unlike ReadBookmarks, nothing is cleared first; entries read are added to aAnnotations.
    HelpUserStorage::ReadAnnotations(storageToRead(*this), aAnnotations);
}

bool HelpDocInfo::WriteAnnotations()
{
    return HelpUserStorage::WriteAnnotations(GetConfigName(), aAnnotations);
}

} // namespace qk
