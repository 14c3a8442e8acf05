// The main help window offscreen on a small book (a title region, headings
// that link to sub-topics and back, keywords): loading, history, the
// heading tabs, the contents tree and its bookmarks, keywords and
// search-result topics, links, annotations, printing a group to PDF (read
// back by pdftotext) and cancelling it, and the guard of a running print.
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpResIds.h"
#include "help/TopicTable.h"
#include "help/tests/HelpTestUtil.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpViewWin.h"
#include "help/view/XHelpLink.h"
#include "help/window/AnnotationDialog.h"
#include "help/window/BookmarkDialog.h"
#include "help/window/ComplexHelpWindow.h"
#include "help/window/HelpMainAreaWindow.h"
#include "help/window/HelpTreeListBox.h"
#include "help/window/SearchDialog.h"
#include "help/window/SearchIndexPage.h"
#include "help/window/SearchMonitorWindow.h"
#include "help/window/SearchTextPage.h"
#include "help/window/SpecialLinkInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommandEvent.h"
#include "platform/ui/Edit.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Printer.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/ToolBox.h"
#include "platform/ui/WorkWindow.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace qk::test {
namespace {

using namespace HelpTokenKind;

// 1 main (title region; headings link to 4 and 2), 2 links to 3, 3 back to
// 1 (a cycle), 4 a plain page; 9 names a page that is missing.
void WriteBook(const std::filesystem::path& dir)
{
    // The header names topic 1 as the start and maps ids to pages, with id 9 pointing at a page
    // that is never written. The titles give names for 2 and 3. The keyword "alpha" leads to one
    // page and "shared" leads to two; the search-dialog tests rely on that to get a two-topic
    // list. The tree setting names H2, and the tree test expects children taken from the pages' h2
    // headings.
    WriteFile(dir / "book.hcf",
              ";QKH\n[Main]\nIndex=1\nTitle=Book\nLanguage=1033\nHelpTree=H2\n"
              "[HelpIds]\n1=main.htm\n2=a.htm\n3=b.htm\n4=c.htm\n9=gone.htm\n"
              "[Titles]\n2=Alpha\n3=Beta\n[Keywords]\nalpha=a.htm\nshared=a.htm;b.htm\n");
    // The h1 and rule above the first h2 are what the first test finds in the title view and not
    // in the topic text. The headings link to c.htm (id 4) before a.htm (id 2). So the tabs and
    // tree children come in page order, "Gamma" then "Alpha", while a group print goes by id.
    // "More main text" is the last main text, which the print tests look for.
    WriteFile(dir / "main.htm",
              "<html><head><title>Book</title></head><body><h1>Book</h1><hr>"
              "<h2><a href=\"c.htm\">Gamma</a></h2><p>Main text</p>"
              "<h2><a href=\"a.htm\">Alpha</a></h2><p>More main text</p></body></html>");
    // The single heading links to b.htm, so expanding Alpha in the tree grows one child, "Beta=3".
    WriteFile(dir / "a.htm", "<html><head><title>Alpha</title></head><body>"
                             "<h2><a href=\"b.htm\">Beta</a></h2><p>Alpha text</p></body></html>");
    // The link back to main.htm closes the cycle 1 → 2 → 3 → 1. The group print meets main a
    // second time and logs it instead of printing it again.
    WriteFile(dir / "b.htm",
              "<html><head><title>Beta</title></head><body>"
              "<h2><a href=\"main.htm\">Back</a></h2><p>Beta text</p></body></html>");
    // This page has no heading, so it has no title region, tabs or tree children. The anchor
    // "deep" is the target of LoadTopic(4, "deep"). The word "end" occurs once here, which the
    // marking test counts.
    WriteFile(dir / "c.htm", "<html><head><title>Gamma</title></head><body>"
                             "<p>Gamma text</p><p><a name=\"deep\">deep</a> end</p></body></html>");
}

// With QK_SCREENSHOT_DIR set, a picture of `w` is left there as NAME.png.
void Shoot(Window& w, const char* name)
{
    // Without the variable nothing is shown or saved, so the tests run the same.
    if (const char* dir = std::getenv("QK_SCREENSHOT_DIR")) {
        // The widget is shown only when a picture is asked for.
        w.Show();
        w.GetQWidget()->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
}

// Answers annotation dialogs with a text (or the delete button).
class DialogSink : public InteractionSink {
public:
    // Dialogs are told apart by dynamic type. An annotation dialog gets `text` and returns
    // `answer`. Bookmark and search dialogs are handed to the test's callback when one is set.
    // Anything else, or a dialog whose callback is empty, returns 0.
    short ExecuteDialog(Dialog& dlg) override
    {
        if (auto* note = dynamic_cast<AnnotationDialog*>(&dlg)) {
            note->SetText(text);
            Shoot(*note, "annotation");
            // `answer` starts as RESULT_STORE; a test sets RESULT_DELETE to have the note removed
            // instead.
            return answer;
        }
        if (auto* marks = dynamic_cast<BookmarkDialog*>(&dlg); marks && bookmark)
            return bookmark(*marks);
        if (auto* find = dynamic_cast<SearchDialog*>(&dlg); find && search)
            return search(*find);
        return 0;
    }
    // Each message is kept in `boxes` and answered with OK, so a test can count refusals such as a
    // duplicate bookmark name.
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.push_back(box.GetMessText());
        return RET_OK;
    }
    // File dialogs are declined and print dialogs accepted, so print paths run without a person.
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return true; }
    String text;
    short answer = AnnotationDialog::RESULT_STORE;
    // An empty callback leaves that kind of dialog answered with 0.
    std::function<short(BookmarkDialog&)> bookmark;
    std::function<short(SearchDialog&)> search;
    std::vector<std::string> boxes;
};

// Answers popup menus with `choice`, noting whether Delete was offered.
class MenuChoice : public DialogSink {
public:
    // The state of the Delete item is recorded as the menu opens, before `choice` is returned. A
    // choice of 0 picks no item, so the menu only reports what it offered.
    uint16_t ExecutePopupMenu(PopupMenu& menu, Window*, Point) override
    {
        deleteEnabled = menu.IsItemEnabled(HelpTreeListBox::MENU_DELETE_BOOKMARK);
        return choice;
    }
    uint16_t choice = 0;
    bool deleteEnabled = false;
};

// Each test gets its own home folder and book folder, and a tree-mode window 700 by 500 pixels
// showing the book. `m_changes` counts topic-changed notifications, so a test can check whether a
// load told anyone.
class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The help environment is reset to the fresh home folder before anything reads the book.
        ResetHelpEnvironment(m_home.Path());
        WriteBook(m_dir.Path());
        auto info = std::make_unique<HelpDocInfo>();
        // ReadHeader returns 0 on success; any other value stops the test here.
        ASSERT_EQ(info->ReadHeader(String(m_dir / "book.hcf"), false), 0);
        info->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
        m_frame.SetSizePixel(Size(700, 500));
        // release() hands the header to the window; the test no longer frees it.
        m_win = std::make_unique<ComplexHelpWindow>(&m_frame, info.release(), HELPMODE_TREE, true);
        m_win->SetPosSizePixel(Point(0, 0), Size(700, 500));
        m_win->Show();
        // Every notification of a changed topic adds one to `m_changes`.
        m_win->aTopicChangedHdl = Link([this](void*) {
            ++m_changes;
            return 0L;
        });
    }
    // The window goes first, then the sink is cleared, so the next test does not answer dialogs
    // with this test's settings.
    void TearDown() override
    {
        m_win.reset();
        InteractionSink::Set(nullptr);
    }
    HelpDocInfo& Doc() const { return *m_win->GetDocInfo(); }
    // Returns 0 when the topic table has no current topic.
    uint32_t Current() const
    {
        Topic* t = Doc().pTopicTable->GetCurObject();
        return t ? t->nId : 0;
    }
    // The visible text is obtained through the clipboard strings; the RTF form is thrown away.
    String ShownText() const
    {
        String text, rtf;
        m_win->GetMainView()->GetDoc()->CreateClipboardStrings(text, rtf, false);
        return text;
    }
    // Each child becomes "text=user data", for example "Gamma=4" for a heading that leads to topic
    // 4, or a bookmark marker value for a bookmark.
    std::vector<std::string> Children(QkLBoxEntry* parent) const
    {
        std::vector<std::string> out;
        HelpTreeListBox& tree = *m_win->GetTreeBox();
        for (QkLBoxEntry* e = tree.FirstChild(parent); e; e = tree.NextSibling(e))
            out.push_back(tree.GetEntryText(e) + "=" + std::to_string(e->GetUserData()));
        return out;
    }

    TempDir m_home, m_dir;
    WorkWindow m_frame{nullptr};
    std::unique_ptr<ComplexHelpWindow> m_win;
    int m_changes = 0;
};

TEST_F(HelpWindow, LoadsWithHistoryTitleRegionAndTabs)
{
    ToolBox& box = *m_win->GetToolBox();
    // TOPIC_START loads the header's Index topic, 1.
    ASSERT_TRUE(m_win->LoadTopic(TOPIC_START));
    EXPECT_EQ(Current(), 1u);
    // The title region has its own view; the topic keeps the rest.
    ASSERT_NE(m_win->GetTitleView(), nullptr);
    String title, rtf;
    m_win->GetTitleView()->GetDoc()->CreateClipboardStrings(title, rtf, false);
    EXPECT_NE(title.find("Book"), std::string::npos);
    EXPECT_EQ(ShownText().find("Book"), std::string::npos);
    // Two fixed points of the title height for inputs 3 and 21.
    EXPECT_EQ(HelpMainAreaWindow::TitleHeight(3), 15);
    EXPECT_EQ(HelpMainAreaWindow::TitleHeight(21), 35);
    // One tab per second-level heading.
    TabBar& tabs = *m_win->GetTabBar();
    ASSERT_EQ(tabs.GetPageCount(), 2u);
    EXPECT_EQ(tabs.GetPageText(tabs.GetPageId(0)), "Gamma");
    EXPECT_EQ(tabs.GetPageText(tabs.GetPageId(1)), "Alpha");
    // With only the start topic in the history, Start and Back have nothing to go to.
    EXPECT_FALSE(box.IsItemEnabled(TBI_START));
    EXPECT_FALSE(box.IsItemEnabled(TBI_BACK));

    // The second argument is the first visible token, 0 for the top.
    ASSERT_TRUE(m_win->LoadTopic(uint32_t(2), uint32_t(0)));
    // A topic can also be opened at a named anchor; c.htm holds "deep".
    ASSERT_TRUE(m_win->LoadTopic(uint32_t(4), String("deep")));
    EXPECT_EQ(m_win->GetTitleView(), nullptr); // no region, no view
    // The history now holds main, 2 and 4.
    EXPECT_EQ(Doc().aHistory.Count(), 3u);
    EXPECT_TRUE(box.IsItemEnabled(TBI_START));
    EXPECT_TRUE(box.IsItemEnabled(TBI_BACK));
    EXPECT_FALSE(box.IsItemEnabled(TBI_FORWARD));

    EXPECT_TRUE(m_win->LoadTopic(TOPIC_BACK));
    EXPECT_EQ(Current(), 2u);
    EXPECT_TRUE(m_win->LoadTopic(TOPIC_FORWARD));
    EXPECT_EQ(Current(), 4u);
    EXPECT_FALSE(m_win->LoadTopic(TOPIC_FORWARD)); // at the end
    // The position counts from 1: at the last of three entries it reads 3.
    EXPECT_EQ(Doc().aHistory.GetCurrentPos(), 3u);

    // A failed load changes nothing and tells nobody.
    const int changes = m_changes;
    // Id 9 names gone.htm, which was never written, and id 77 is not in the header; both fail.
    EXPECT_FALSE(m_win->LoadTopic(uint32_t(9), uint32_t(0)));
    EXPECT_FALSE(m_win->LoadTopic(uint32_t(77), uint32_t(0)));
    EXPECT_EQ(Current(), 4u);
    EXPECT_EQ(m_changes, changes);
    EXPECT_EQ(Doc().aHistory.Count(), 3u);
    // The same topic again at the same place: no history entry, still told.
    EXPECT_TRUE(m_win->LoadTopic(uint32_t(4), m_win->GetMainView()->GetDoc()->nFirstVisToken));
    EXPECT_EQ(Doc().aHistory.Count(), 3u);
    EXPECT_EQ(m_changes, changes + 1);

    // A back whose topic no longer reads keeps the position on the topic shown.
    std::filesystem::remove(m_dir / "a.htm");
    Doc().aTopicCache.Clear();
    EXPECT_FALSE(m_win->LoadTopic(TOPIC_BACK));
    EXPECT_EQ(Doc().aHistory.GetCurrentPos(), 3u);
    EXPECT_EQ(Current(), 4u);
}

TEST_F(HelpWindow, TreeGrowsFromHeadingsAndKeepsBookmarks)
{
    ASSERT_TRUE(m_win->LoadTopic(TOPIC_START));
    HelpTreeListBox& tree = *m_win->GetTreeBox();
    // The first top-level entry is the book itself, titled from the header.
    QkLBoxEntry* root = tree.First();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetEntryText(root), "Book");
    // The children follow the order of main's headings, not the ids.
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Gamma=4", "Alpha=2"}));
    QkLBoxEntry* folder = tree.NextSibling(root);
    ASSERT_NE(folder, nullptr);
    // The bookmark folder is a second top-level entry, marked by its user data.
    EXPECT_EQ(folder->GetUserData(), ComplexHelpWindow::TREE_BOOKMARK_FOLDER);
    EXPECT_TRUE(Children(folder).empty());
    // A sub-topic's children are read when it opens.
    QkLBoxEntry* alpha = tree.NextSibling(tree.FirstChild(root));
    tree.Expand(alpha);
    EXPECT_EQ(Children(alpha), (std::vector<std::string>{"Beta=3"}));
    // A click on an entry's image closes and opens it; one on its text
    // only selects it.
    QWidget* entries = static_cast<QAbstractScrollArea*>(tree.GetQWidget())->viewport();
    const Rectangle place = tree.GetEntryRectPixel(alpha);
    // A point 4 pixels inside the entry's left edge, halfway down, lies on its image.
    const QPoint image(int(place.left) + 4, int(place.top + place.GetHeight() / 2));
    ASSERT_TRUE(tree.IsOnEntryImage(Point(image.x(), image.y())));
    QTest::mouseClick(entries, Qt::LeftButton, {}, image);
    EXPECT_FALSE(tree.IsExpanded(alpha));
    QTest::mouseClick(entries, Qt::LeftButton, {}, image);
    EXPECT_TRUE(tree.IsExpanded(alpha));
    // Moved 40 pixels right, the click lands on the text instead of the image.
    QTest::mouseClick(entries, Qt::LeftButton, {}, image + QPoint(40, 0));
    EXPECT_TRUE(tree.IsExpanded(alpha));
    EXPECT_TRUE(tree.IsSelected(alpha));

    // A new bookmark is selected and open for renaming.
    m_win->AddBookmark(String());
    ASSERT_EQ(Children(folder), (std::vector<std::string>{
                                    "Book=" + std::to_string(ComplexHelpWindow::TREE_BOOKMARK)}));
    QkLBoxEntry* mark = tree.FirstChild(folder);
    EXPECT_TRUE(tree.IsSelected(mark));
    ASSERT_TRUE(tree.IsEditingActive());
    tree.SetEditText("Start here");
    // Ending with false keeps the typed name, as the stored title shows.
    tree.EndEditing(false);
    EXPECT_EQ(Doc().aBookmarks.GetObject(0)->aTitle, "Start here");
    EXPECT_EQ(Doc().aBookmarks.GetObject(0)->nTopicId, 1u);
    // Saved: a fresh read of the document finds it.
    {
        // A separate HelpDocInfo reads the bookmarks back, so the change must have been written
        // out, not only kept in memory.
        HelpDocInfo again;
        ASSERT_EQ(again.ReadHeader(String(m_dir / "book.hcf"), false), 0);
        again.ReadBookmarks();
        ASSERT_EQ(again.aBookmarks.Count(), 1u);
        EXPECT_EQ(again.aBookmarks.GetObject(0)->aTitle, "Start here");
    }
    // Selecting it loads its topic once the selection rests.
    ASSERT_TRUE(m_win->LoadTopic(uint32_t(2), uint32_t(0)));
    tree.Select(mark);
    // The select timer's handler is called directly rather than waiting for the timer to fire.
    tree.TimeoutHdl(&tree.aSelectTimer);
    EXPECT_EQ(Current(), 1u);
    // Deleting removes the entry and the bookmark.
    EXPECT_TRUE(m_win->DeleteBookmarkEntry(mark));
    EXPECT_TRUE(Children(folder).empty());
    EXPECT_EQ(Doc().aBookmarks.Count(), 0u);
}

TEST_F(HelpWindow, KeywordsAndSearchResultTopics)
{
    // "alpha" has one page, a.htm, so it opens topic 2 without a dialog.
    ASSERT_TRUE(m_win->LoadKeywordTopic(String("alpha")));
    EXPECT_EQ(Current(), 2u);
    EXPECT_FALSE(m_win->LoadKeywordTopic(String("nothing")));

    // A question lists the topics of its keywords as links.
    ASSERT_TRUE(m_win->CreateSearchResultTopic(String("shared alpha?")));
    const String page = ShownText();
    EXPECT_NE(page.find("shared alpha"), std::string::npos) << page;
    EXPECT_NE(page.find("Alpha"), std::string::npos) << page;
    EXPECT_NE(page.find("Beta"), std::string::npos) << page;
    HelpDoc& doc = *m_win->GetMainView()->GetDoc();
    size_t links = 0;
    for (size_t i = 0; i < doc.pTokenList->Count(); ++i)
        links += doc.pTokenList->GetObject(i)->cKind == LINK_ANCHOR;
    // a.htm comes from both keywords but gets one link, so 2 links and not 3.
    EXPECT_EQ(links, 2u); // a topic is listed once
    const size_t entries = Doc().aHistory.Count();
    // The next question takes the place of the last in the history.
    ASSERT_TRUE(m_win->CreateSearchResultTopic(String("zzz")));
    EXPECT_EQ(Doc().aHistory.Count(), entries);
    EXPECT_NE(ShownText().find("No topic answers"), std::string::npos) << ShownText();
}

TEST_F(HelpWindow, SearchTextIsMarkedAndShown)
{
    Topic* gamma = Doc().pTopicTable->Get(4);
    const String text("end");
    // The text pointer asks for "end" to be marked. It occurs once in c.htm ("deep end"), so
    // exactly one HIT_START appears.
    ASSERT_TRUE(m_win->ImpLoadTopic(gamma, 0, nullptr, &text, true));
    const HelpTokenList& list = *m_win->GetMainView()->GetDoc()->pTokenList;
    size_t hits = 0;
    for (size_t i = 0; i < list.Count(); ++i)
        hits += list.GetObject(i)->cKind == HIT_START;
    EXPECT_EQ(hits, 1u);
    // The same topic again with another text marks that one too, without
    // a history entry.
    const size_t entries = Doc().aHistory.Count();
    const String more("Gamma");
    // Passing the current first visible token keeps the place while a new text is marked.
    ASSERT_TRUE(m_win->ImpLoadTopic(gamma, m_win->GetMainView()->GetDoc()->nFirstVisToken, nullptr,
                                    &more, true));
    std::string marked;
    // The token after each HIT_START holds the marked text; stopping at Count - 1 keeps i + 1 in
    // range.
    for (size_t i = 0; i + 1 < list.Count(); ++i)
        if (list.GetObject(i)->cKind == HIT_START)
            marked += list.GetObject(i + 1)->GetVisText();
    EXPECT_NE(marked.find("Gamma"), std::string::npos) << marked;
    EXPECT_EQ(Doc().aHistory.Count(), entries);
}

TEST_F(HelpWindow, TreeMenuAndKeysActOnBookmarks)
{
    ASSERT_TRUE(m_win->LoadTopic(TOPIC_START));
    HelpTreeListBox& tree = *m_win->GetTreeBox();
    // The sink moves into InteractionSink, and the raw pointer is kept to change `choice` between
    // menus.
    auto sink = std::make_unique<MenuChoice>();
    MenuChoice* menus = sink.get();
    InteractionSink::Set(std::move(sink));
    // Add a bookmark from the menu; Delete is offered only on a bookmark.
    menus->choice = HelpTreeListBox::MENU_ADD_BOOKMARK;
    // A context-menu command at (2, 2), near the top left of the tree.
    tree.Command(CommandEvent(Point(2, 2), COMMAND_CONTEXTMENU, true));
    ASSERT_EQ(Doc().aBookmarks.Count(), 1u);
    // This ends the rename that the new bookmark opened, so the next menu acts on a settled entry.
    tree.EndEditing(true);
    // A choice of 0 closes the menu without acting, leaving only `deleteEnabled` to check.
    menus->choice = 0;
    tree.Command(CommandEvent(Point(2, 2), COMMAND_CONTEXTMENU, true));
    EXPECT_TRUE(menus->deleteEnabled); // the new entry is selected
    tree.Select(tree.First());
    menus->choice = 0;
    tree.Command(CommandEvent(Point(2, 2), COMMAND_CONTEXTMENU, true));
    EXPECT_FALSE(menus->deleteEnabled);
    // Return opens and closes; Delete on a bookmark removes it.
    QkLBoxEntry* root = tree.First();
    const bool open = tree.IsExpanded(root);
    // Return is taken by the tree and flips whether the root is open.
    EXPECT_TRUE(tree.KeyInputUsed(KeyEvent(0, KeyCode(KEY_RETURN))));
    EXPECT_NE(tree.IsExpanded(root), open);
    EXPECT_FALSE(tree.KeyInputUsed(KeyEvent(0, KeyCode(KEY_DELETE)))); // not a bookmark
    QkLBoxEntry* folder = tree.NextSibling(root);
    tree.Select(tree.FirstChild(folder));
    // On a bookmark entry, Delete is taken and removes both the tree entry and the stored
    // bookmark.
    EXPECT_TRUE(tree.KeyInputUsed(KeyEvent(0, KeyCode(KEY_DELETE))));
    EXPECT_EQ(Doc().aBookmarks.Count(), 0u);
    EXPECT_EQ(tree.FirstChild(folder), nullptr);
}

TEST_F(HelpWindow, SearchDialogFindsByKeywordAndByText)
{
    auto sink = std::make_unique<DialogSink>();
    DialogSink* dialogs = sink.get();
    InteractionSink::Set(std::move(sink));
    // A keyword with two topics opens the index page with it chosen; the
    // second topic is displayed.
    dialogs->search = [](SearchDialog& dlg) {
        auto* page = dynamic_cast<SearchIndexPage*>(dlg.GetCurPage());
        EXPECT_NE(page, nullptr);
        if (!page)
            return short(0);
        auto* topics = page->GetControl<ListBox>(SearchIndexPage::ID_TOPICS);
        EXPECT_EQ(topics->GetEntryCount(), 2u);
        EXPECT_EQ(topics->GetEntry(1), "Beta");
        // Typing moves to the first keyword not sorting before the text.
        page->GetControl<Edit>(SearchIndexPage::ID_KEYWORD)->SetText("AL");
        // The modify handler is called by hand after SetText.
        page->EditModifyHdl(nullptr);
        auto* keywords = page->GetControl<ListBox>(SearchIndexPage::ID_KEYWORDS);
        EXPECT_EQ(keywords->GetSelectEntry(), "alpha");
        // "shared" is chosen, then position 1 (Beta). Display ends the dialog, and its result is
        // returned to the window.
        page->SelectKey("shared");
        topics->SelectEntryPos(1);
        Shoot(dlg, "search-index");
        page->DisplayButtonHdl(nullptr);
        return dlg.GetResult();
    };
    EXPECT_TRUE(m_win->LoadKeywordTopic(String("shared")));
    // Beta, topic 3, is what the Display button opened.
    EXPECT_EQ(Current(), 3u);
    EXPECT_TRUE(Doc().aMemoryTimer.IsActive()); // dropped 120 s after the last run
    // The in-search flag is down once the dialog has returned.
    EXPECT_FALSE(m_win->bInSearch);

    // The full-text page: words found are listed by title and marked in
    // the topic chosen.
    dialogs->search = [](SearchDialog& dlg) {
        TabControl* tabs = dlg.GetTabControl();
        // Page 1 of the tab control is the full-text page; the activation handler is called so the
        // dialog switches to it.
        tabs->SetCurPageId(tabs->GetPageId(1));
        dlg.ActivatePageHdl(tabs);
        auto* page = dynamic_cast<SearchTextPage*>(dlg.GetCurPage());
        EXPECT_NE(page, nullptr);
        if (!page)
            return short(0);
        // A text of only "*" and a space leaves the Search button off, while "text" turns it on.
        page->SetSearchText("* ");
        EXPECT_FALSE(page->GetControl<Control>(SearchTextPage::ID_SEARCH)->IsEnabled());
        page->SetSearchText("text");
        EXPECT_TRUE(page->GetControl<Control>(SearchTextPage::ID_SEARCH)->IsEnabled());
        page->SearchButtonHdl(nullptr);
        auto* results = page->GetControl<ListBox>(SearchTextPage::ID_RESULTS);
        // "text" occurs in main, a.htm, b.htm and c.htm, so at least three titles come back.
        EXPECT_GE(results->GetEntryCount(), 3u);
        const uint16_t alpha = results->GetEntryPos("Alpha");
        EXPECT_NE(alpha, LISTBOX_ENTRY_NOTFOUND);
        // Neighbouring entries must not fall in order, so the list is sorted by title.
        for (uint16_t i = 1; i < results->GetEntryCount(); ++i) // by title
            EXPECT_LE(results->GetEntry(i - 1), results->GetEntry(i));
        results->SelectEntryPos(alpha);
        Shoot(dlg, "search-text");
        // Double-clicking the selected Alpha entry displays it and ends the dialog.
        page->TopicDoubleClickHdl(nullptr);
        return dlg.GetResult();
    };
    // A null argument opens the search dialog with no keyword, so the callback above picks the
    // page.
    m_win->StartSearch(nullptr);
    EXPECT_EQ(Current(), 2u);
    const HelpTokenList& list = *m_win->GetMainView()->GetDoc()->pTokenList;
    size_t hits = 0;
    for (size_t i = 0; i < list.Count(); ++i)
        hits += list.GetObject(i)->cKind == HIT_START;
    // a.htm holds "text" once ("Alpha text"), so one hit is marked.
    EXPECT_EQ(hits, 1u);
}

TEST_F(HelpWindow, SearchMonitorShowsProgressAndCancels)
{
    auto sink = std::make_unique<DialogSink>();
    DialogSink* dialogs = sink.get();
    InteractionSink::Set(std::move(sink));
    // `shown` starts false, so a timer callback that never ran fails the first check of each run.
    struct Seen {
        bool shown = false, pagesOff = true, cancelOn = false;
        uint16_t states = 0;
    };
    // Each run installs a search callback and then opens the dialog. `seen` is filled from inside
    // the running search.
    auto run = [&](bool cancel, Seen& seen) {
        dialogs->search = [&](SearchDialog& dlg) {
            TabControl* tabs = dlg.GetTabControl();
            // The text page is chosen by its resource id rather than its position.
            tabs->SetCurPageId(RID_SEARCH_TEXT_PAGE);
            dlg.ActivatePageHdl(tabs);
            auto* page = dynamic_cast<SearchTextPage*>(dlg.GetCurPage());
            if (!page)
                return short(0);
            page->SetSearchText("text");
            // Looked at (and Cancel clicked) from the event loop the search
            // runs while it scans.
            QTimer::singleShot(0, [&] {
                SearchMonitorWindow* monitor = page->GetMonitor();
                if (!monitor)
                    return;
                seen.shown = monitor->IsVisible();
                seen.states = monitor->GetStateCount();
                seen.pagesOff = !tabs->IsEnabled();
                auto* button = monitor->GetControl<Button>(SearchMonitorWindow::ID_CANCEL);
                seen.cancelOn = button && button->IsEnabled();
                Shoot(*monitor, "search-monitor");
                // Only the cancelled run clicks Cancel; the full run just looks.
                if (cancel && button)
                    QTest::mouseClick(button->GetQWidget(), Qt::LeftButton);
            });
            page->SearchButtonHdl(nullptr);
            // After the search the page's monitor is gone and the tabs are usable again.
            EXPECT_EQ(page->GetMonitor(), nullptr); // it lived for one search
            EXPECT_TRUE(tabs->IsEnabled());
            return short(0);
        };
        m_win->StartSearch(nullptr);
    };
    Seen full, cancelled;
    run(false, full);
    EXPECT_TRUE(full.shown);
    EXPECT_EQ(full.states, 5u); // one state per page
    EXPECT_TRUE(full.pagesOff);
    EXPECT_TRUE(full.cancelOn);
    // The full run leaves at least the three pages with "text" in the results.
    EXPECT_GE(Doc().aSearchResults.size(), 3u);
    // Cancel at the first page: nothing more is scanned.
    run(true, cancelled);
    EXPECT_TRUE(cancelled.shown);
    EXPECT_TRUE(Doc().aSearchResults.empty());
}

TEST_F(HelpWindow, ReturnActsOnTheFocusedSearchField)
{
    auto sink = std::make_unique<DialogSink>();
    DialogSink* dialogs = sink.get();
    InteractionSink::Set(std::move(sink));
    dialogs->search = [](SearchDialog& dlg) {
        dlg.Show();
        // The dialog is shown and made active so keyboard focus and key clicks reach its controls.
        QApplication::setActiveWindow(dlg.GetQWidget());
        auto* page = dynamic_cast<SearchIndexPage*>(dlg.GetCurPage());
        if (!page)
            return short(0);
        auto* edit = page->GetControl<Edit>(SearchIndexPage::ID_KEYWORD);
        auto* topics = page->GetControl<ListBox>(SearchIndexPage::ID_TOPICS);
        edit->SetText("shared");
        page->EditModifyHdl(nullptr);
        edit->GrabFocus();
        // Pending events are served so the focus has moved before Return is sent.
        QApplication::processEvents();
        // Return in the keyword field lists the topics and moves on to them.
        QTest::keyClick(edit->GetQWidget(), Qt::Key_Return);
        // "shared" has two topics, and focus moves on to their list.
        EXPECT_EQ(topics->GetEntryCount(), 2u);
        EXPECT_TRUE(topics->HasFocus());
        topics->SelectEntryPos(1);
        // Return in the topic list displays the chosen topic.
        QTest::keyClick(topics->GetQWidget(), Qt::Key_Return);
        return dlg.GetResult();
    };
    m_win->StartSearch(nullptr);
    EXPECT_EQ(Current(), 3u);
    // The dialog is done: Return is nobody's accelerator any more.
    EXPECT_FALSE(Application::HandleAccel(KEY_RETURN));
}

TEST_F(HelpWindow, AnnotationCopyTakesTheSelection)
{
    // The dialog is built directly on the window, without a sink.
    AnnotationDialog dlg(m_win.get());
    dlg.SetText("Gr\u00fc\u00dfe, see\nthe index");
    auto* edit = dlg.GetControl<MultiLineEdit>(AnnotationDialog::ID_TEXT);
    Control* copy = dlg.GetControl<Control>(AnnotationDialog::ID_COPY);
    ASSERT_TRUE(edit && copy);
    EXPECT_FALSE(copy->IsEnabled());
    // Counting characters in "Grüße, see\nthe index", positions 7 to 14 cover "see\nthe": s e e,
    // the line end, t h e.
    edit->SetSelection(7, 14); // across the line end
    // The clipboard timer's handler is what turns Copy on once something is selected.
    dlg.ClipboardTimerHdl(nullptr);
    EXPECT_TRUE(copy->IsEnabled());
    dlg.CopyHdl(nullptr);
    EXPECT_EQ(Clipboard::PasteString(), "see\nthe");
    // Positions 0 to 5 are G, r, ü, ß, e; in UTF-8 bytes the same range would end partway through
    // "ß".
    edit->SetSelection(0, 5); // characters, not bytes
    dlg.CopyHdl(nullptr);
    EXPECT_EQ(Clipboard::PasteString(), "Gr\u00fc\u00dfe");
}

TEST_F(HelpWindow, LinksLoadAndCommandLinksStayInTheDocument)
{
    ASSERT_TRUE(m_win->LoadTopic(TOPIC_START));
    // A plain link to id 4 loads c.htm like any topic.
    XHelpLink jump(LINK, 4, Size(10, 10), 0, 0, 0);
    m_win->ProcessLink(&jump, nullptr);
    EXPECT_EQ(Current(), 4u);

    std::vector<std::pair<std::string, std::string>> seen;
    // Each script link reaches this handler with its text and section. The handler records them,
    // so the three links below can be compared.
    m_win->aSpecialLinkHdl = Link([&seen](void* p) {
        auto* info = static_cast<SpecialLinkInfo*>(p);
        seen.emplace_back(info->aText, info->aSection);
        return 0L;
    });
    // run.bas lies in the book's folder; outside.bas lies one folder up.
    WriteFile(m_dir / "run.bas", "Sub Main\nEnd Sub\n");
    WriteFile(std::filesystem::path(m_dir.Path()).parent_path() / "outside.bas", "evil");
    TopicTable& table = *Doc().pTopicTable;
    // The "#start" part becomes the section of the first report.
    const uint32_t inside = table.FindURLTopic(Doc().aFolderURL + "run.bas#start");
    const uint32_t outside = table.FindURLTopic(Doc().aFolderURL + "../outside.bas");
    // The same outside path with ".." percent-encoded.
    const uint32_t escaped = table.FindURLTopic(Doc().aFolderURL + "%2E%2E/outside.bas");
    XHelpLink script(LINK_EXECUTE_SCRIPT, inside, Size(10, 10), 0, 0, 0);
    m_win->ProcessLink(&script, nullptr);
    XHelpLink foreign(LINK_EXECUTE_SCRIPT, outside, Size(10, 10), 0, 0, 0);
    m_win->ProcessLink(&foreign, nullptr);
    XHelpLink hidden(LINK_EXECUTE_SCRIPT, escaped, Size(10, 10), 0, 0, 0);
    m_win->ProcessLink(&hidden, nullptr);
    ASSERT_EQ(seen.size(), 3u);
    // The encoded path is answered exactly like the plain "..".
    EXPECT_EQ(seen[2], seen[1]);
    EXPECT_EQ(seen[0], std::make_pair(std::string("Sub Main\nEnd Sub\n"), std::string("start")));
    // A file outside the book's folder is reported with no text and the section "main".
    EXPECT_EQ(seen[1], std::make_pair(std::string(), std::string("main")));
    // The parent folder is not the test's own, so the file left there is removed.
    std::filesystem::remove(std::filesystem::path(m_dir.Path()).parent_path() / "outside.bas");
}

TEST_F(HelpWindow, AnnotationsMarkTheTopicAndAreStored)
{
    auto sink = std::make_unique<DialogSink>();
    DialogSink* dialogs = sink.get();
    InteractionSink::Set(std::move(sink));
    ASSERT_TRUE(m_win->LoadTopic(uint32_t(4), uint32_t(0)));
    dialogs->text = "See the index";
    m_win->AnnotateCurTopic();
    ASSERT_NE(Doc().aAnnotations.Get(4), nullptr);
    EXPECT_EQ(Doc().aAnnotations.Get(4)->aText, "See the index");
    // The note is shown as an ANNOTATION token at the head of the topic.
    EXPECT_EQ(m_win->GetMainView()->GetDoc()->pTokenList->GetObject(0)->cKind, ANNOTATION);
    // Shown again later with its mark; then deleted.
    ASSERT_TRUE(m_win->LoadTopic(uint32_t(2), uint32_t(0)));
    ASSERT_TRUE(m_win->LoadTopic(uint32_t(4), uint32_t(0)));
    EXPECT_EQ(m_win->GetMainView()->GetDoc()->pTokenList->GetObject(0)->cKind, ANNOTATION);
    dialogs->answer = AnnotationDialog::RESULT_DELETE;
    m_win->AnnotateCurTopic();
    EXPECT_EQ(Doc().aAnnotations.Get(4), nullptr);
    // After deletion, that first token's kind is NOOP.
    EXPECT_EQ(m_win->GetMainView()->GetDoc()->pTokenList->GetObject(0)->cKind, NOOP);
    // A topic made at run time takes no annotation.
    dialogs->answer = AnnotationDialog::RESULT_STORE;
    // A search result page is made at run time. The note typed for it is not stored under its id.
    ASSERT_TRUE(m_win->CreateSearchResultTopic(String("alpha")));
    m_win->AnnotateCurTopic();
    EXPECT_EQ(Doc().aAnnotations.Get(Current()), nullptr);
}

TEST_F(HelpWindow, BookmarkDialogAddsUniqueNamesAndDeletes)
{
    auto sink = std::make_unique<DialogSink>();
    DialogSink* dialogs = sink.get();
    InteractionSink::Set(std::move(sink));
    // Topic 2 at token 3, so the bookmark has a place to store.
    ASSERT_TRUE(m_win->LoadTopic(uint32_t(2), uint32_t(3)));
    // The topic's title is offered; Add stores it with the topic and place.
    dialogs->bookmark = [](BookmarkDialog& dlg) {
        Shoot(dlg, "bookmarks");
        EXPECT_EQ(dlg.GetName(), "Alpha");
        // Surrounding spaces are dropped: the stored title is "Alpha".
        dlg.SetName("  Alpha  ");
        dlg.OKHdl(nullptr);
        return dlg.GetResult();
    };
    m_win->StartBookmarkDialog();
    ASSERT_EQ(Doc().aBookmarks.Count(), 1u);
    const Bookmark& added = *Doc().aBookmarks.GetObject(0);
    EXPECT_EQ(added.aTitle, "Alpha");
    EXPECT_EQ(added.nTopicId, 2u);
    // The bookmark keeps the page's URL as well as the topic id.
    EXPECT_TRUE(added.aURL.ends_with("/a.htm"));
    // A name taken already is refused with a message; the dialog stays.
    dialogs->bookmark = [](BookmarkDialog& dlg) {
        // "Alpha" is taken already. OK shows one message box and does not end the dialog with 1.
        dlg.SetName("Alpha");
        dlg.OKHdl(nullptr);
        EXPECT_FALSE(dlg.GetResult() == 1);
        return short(0);
    };
    m_win->StartBookmarkDialog();
    EXPECT_EQ(Doc().aBookmarks.Count(), 1u);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    // Deleting the last one empties the list and turns Cancel into Close.
    dialogs->bookmark = [](BookmarkDialog& dlg) {
        auto* list = dlg.GetControl<ListBox>(BookmarkDialog::ID_LIST);
        list->SelectEntryPos(0);
        // With an existing bookmark selected, OK is off.
        dlg.ListSelectHdl(nullptr);
        EXPECT_FALSE(dlg.GetControl<Control>(BookmarkDialog::ID_OK)->IsEnabled());
        dlg.DeleteHdl(nullptr);
        EXPECT_EQ(list->GetEntryCount(), 0u);
        EXPECT_EQ(dlg.GetControl<Control>(BookmarkDialog::ID_CANCEL)->GetText(), "Close");
        return short(0);
    };
    m_win->StartBookmarkDialog();
    EXPECT_EQ(Doc().aBookmarks.Count(), 0u);
    // A fresh read confirms the deletion reached the stored bookmarks.
    HelpDocInfo again;
    ASSERT_EQ(again.ReadHeader(String(m_dir / "book.hcf"), false), 0);
    again.ReadBookmarks();
    EXPECT_EQ(again.aBookmarks.Count(), 0u);
}

TEST_F(HelpWindow, PrintsAGroupOnceEachInIdOrder)
{
    ASSERT_TRUE(m_win->LoadTopic(TOPIC_START));
    // The debug window is made first so the print can log to it. It ends up shown exactly once.
    Doc().CreateDebugWindow(false);
    Printer* printer = m_win->GetPrinter();
    printer->SetOutputFileName(m_dir / "group.pdf");
    bool refusedWhileBusy = false;
    // All four conditions must hold in one call. The flag is set on every page, so the value left
    // is from the last page printed.
    printer->SetPrintPageHdl(Link([&](void*) {
        refusedWhileBusy = m_win->IsBusy() && !m_win->Close() && !m_win->SetDocInfo(nullptr) &&
                           !m_win->LoadTopic(uint32_t(2), uint32_t(0));
        return 0L;
    }));
    // The job is started before the print call and ended after it, and EndJob must succeed for the
    // PDF to be read.
    ASSERT_TRUE(printer->StartJob("help"));
    m_win->PrintCurGroup();
    ASSERT_TRUE(printer->EndJob());
    EXPECT_TRUE(refusedWhileBusy);
    EXPECT_FALSE(m_win->IsBusy());
    std::string out;
    // pdftotext writes the text to standard output ("-"), which is captured in `out`.
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", "-layout", m_dir / "group.pdf", "-"}, &out), 0);
    // Main, then its headings' topics by id (2 with its own 3, then 4).
    size_t at = 0;
    // Each text must be found after the previous one and only once. Main lists 4 before 2, yet the
    // order is 2, its child 3, then 4.
    for (const char* text : {"More main text", "Alpha text", "Beta text", "Gamma text"}) {
        const size_t found = out.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << "\n" << out;
        EXPECT_EQ(out.find(text, found + 1), std::string::npos) << text << " twice";
        at = found;
    }
    EXPECT_NE(out.find("Book"), std::string::npos); // the page header's title
    // The link back to the start was noted in the debug window.
    const HelpDebugWindow& log = *Doc().pDebugWindow;
    // Only one line is logged: b.htm's link back to main, which was printed already.
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0].rfind("Topic already printed: ", 0), 0u) << log.GetLines()[0];
    EXPECT_TRUE(log.IsShown());
    EXPECT_EQ(log.GetShownCount(), 1u);
}

TEST_F(HelpWindow, CancelStopsAPrintMidway)
{
    ASSERT_TRUE(m_win->LoadTopic(TOPIC_START));
    Printer* printer = m_win->GetPrinter();
    printer->SetOutputFileName(m_dir / "cancel.pdf");
    int pages = 0;
    // The counter rises once per page. On the second page the cancel flag goes up, so later pages
    // are not printed.
    printer->SetPrintPageHdl(Link([&](void*) {
        if (++pages == 2)
            m_win->bPrintCancelled = true; // what the progress dialog's Cancel sets
        return 0L;
    }));
    ASSERT_TRUE(printer->StartJob("help"));
    m_win->PrintCurDoc();
    ASSERT_TRUE(printer->EndJob());
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", "-layout", m_dir / "cancel.pdf", "-"}, &out), 0);
    EXPECT_NE(out.find("More main text"), std::string::npos) << out;
    // Gamma's page comes after the cancel, so its text is absent from the PDF.
    EXPECT_EQ(out.find("Gamma text"), std::string::npos) << out;
}

TEST(HelpWindowModes, ToolBoxesOfThePlainAndEmbeddedModes)
{
    TempDir home, dir;
    ResetHelpEnvironment(home.Path());
    WriteBook(dir.Path());
    const auto items = [](ToolBox& box) {
        std::vector<uint16_t> ids;
        for (uint16_t i = 0; i < box.GetItemCount(); ++i)
            ids.push_back(box.GetItemId(i)); // 0 for a separator
        return ids;
    };
    // The first pass uses the book with keywords. The second rewrites the header without a
    // Keywords section and expects no search item and none of the separators around it.
    for (const bool keywords : {true, false}) {
        if (!keywords)
            WriteFile(dir / "book.hcf", ";QKH\n[Main]\nIndex=1\nTitle=Book\nLanguage=1033\n"
                                        "[HelpIds]\n1=c.htm\n");
        auto info = std::make_unique<HelpDocInfo>();
        ASSERT_EQ(info->ReadHeader(String(dir / "book.hcf"), false), 0);
        // Plain mode has a toolbox but neither a tree nor a heading tab bar.
        ComplexHelpWindow plain(nullptr, info.release(), HELPMODE_PLAIN, true);
        const std::vector<uint16_t> base{TBI_START, TBI_BACK, TBI_FORWARD};
        std::vector<uint16_t> expected = base;
        if (keywords)
            expected.insert(expected.end(), {0, TBI_SEARCH, 0});
        EXPECT_EQ(items(*plain.GetToolBox()), expected) << keywords;
        EXPECT_EQ(plain.GetTreeBox(), nullptr);
        EXPECT_EQ(plain.GetTabBar(), nullptr);
    }
    // Embedded mode is built with no document at all.
    ComplexHelpWindow embedded(nullptr, nullptr, HELPMODE_EMBEDDED, true);
    ToolBox& box = *embedded.GetToolBox();
    EXPECT_EQ(items(box), (std::vector<uint16_t>{TBI_START, 0, TBI_BACK, TBI_FORWARD, 0, TBI_STOP,
                                                 0, TBI_SMALLER, TBI_LARGER, 0, TBI_QUESTION}));
    EXPECT_EQ(box.GetHelpId(TBI_QUESTION), uint32_t(HID_TB_QUESTION));
    EXPECT_FALSE(box.GetItemImage(TBI_STOP).IsEmpty());
    EXPECT_EQ(embedded.GetMainView()->GetHelpId(), uint32_t(HID_EMBEDDED_VIEW));
    // The toolbox sits below the view in this mode.
    embedded.SetPosSizePixel(Point(0, 0), Size(400, 300));
    embedded.Resize();
    // The window is 300 pixels high, so a toolbox below the view starts lower than 200.
    EXPECT_GT(box.GetPosPixel().y, 200);
}

// A manual nobody here wrote: the HTML reference Debian ships with
// libgsf-1-dev, its contents a definition list of links on index.html.
// Asked for a tree of every heading-like style, the window's tree shows
// the manual's contents, and a chapter grows the pages it lists.
TEST(HelpWindowManual, TreeShowsTheContentsOfARealManual)
{
    const std::filesystem::path manual = "/usr/share/doc/libgsf-1-dev/html/gsf";
    if (!std::filesystem::is_directory(manual))
        GTEST_SKIP() << manual << " is missing: scripts/setup installs libgsf-1-dev";
    TempDir home, dir;
    ResetHelpEnvironment(home.Path());
    std::filesystem::copy(manual, dir.Path(), std::filesystem::copy_options::recursive);
    // The script makes manual.hcf in the copied folder, starting at index.html with a tree of
    // every heading-like style.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", QK_TEST_SRC_DIR "/data/html-manual-to-hcf",
                          dir.Path(), "GSF manual", "--start", "index.html", "--tree", "ALL"}),
              0);
    // The list is sorted below.
    std::vector<std::string> pages; // topic ids follow the page names' order
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().extension() == ".html")
            pages.push_back(e.path().filename());
    std::sort(pages.begin(), pages.end());
    // The id is the page's 1-based place among the sorted .html names; for example, the first name
    // sorted gets 1.
    const auto entry = [&](const char* text, const char* page) {
        const auto at = std::find(pages.begin(), pages.end(), page);
        return std::string(text) + "=" + std::to_string(at - pages.begin() + 1);
    };

    auto info = std::make_unique<HelpDocInfo>();
    ASSERT_EQ(info->ReadHeader(String(dir / "manual.hcf"), false), 0);
    // The header the script wrote asks for tree mode 2.
    EXPECT_EQ(info->nHelpTreeMode, 2u);
    WorkWindow frame(nullptr);
    ComplexHelpWindow win(&frame, info.release(), HELPMODE_TREE, true);
    win.SetPosSizePixel(Point(0, 0), Size(800, 600));
    ASSERT_TRUE(win.LoadTopic(TOPIC_START));
    HelpTreeListBox& tree = *win.GetTreeBox();
    const auto children = [&tree](QkLBoxEntry* parent) {
        std::vector<std::string> out;
        for (QkLBoxEntry* e = tree.FirstChild(parent); e; e = tree.NextSibling(e))
            out.push_back(tree.GetEntryText(e) + "=" + std::to_string(e->GetUserData()));
        return out;
    };
    QkLBoxEntry* root = tree.First();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetEntryText(root), "GSF manual");
    const std::vector<std::string> top = children(root);
    // More than 20 top-level entries are expected; the first 7 are checked by text and id.
    ASSERT_GT(top.size(), 20u);
    const std::vector<std::string> first(top.begin(), top.begin() + 7);
    EXPECT_EQ(
        first,
        (std::vector<std::string>{
            entry("I. GSF: Introduction", "intro.html"), entry("II. GSF: History", "history.html"),
            entry("III. GSF: Dependencies", "dependencies.html"),
            entry("IV. Projects using GSF", "gsf-users.html"),
            entry("V. API Reference", "api.html"), entry("Basic Input/Output", "io.html"),
            entry("Input from unstructured files", "gsf-Input-from-unstructured-files.html")}));
    // Opening a chapter reads its page and grows the pages it lists.
    QkLBoxEntry* io = tree.FirstChild(root);
    // The chapter is found by walking the root's children until the text matches.
    while (io && tree.GetEntryText(io) != "Basic Input/Output")
        io = tree.NextSibling(io);
    ASSERT_NE(io, nullptr);
    // Expanding reads the chapter's page and adds the pages it lists.
    tree.Expand(io);
    const std::vector<std::string> pagesOfIo = children(io);
    EXPECT_NE(
        std::find(pagesOfIo.begin(), pagesOfIo.end(),
                  entry("Output to unstructured files", "gsf-Output-to-unstructured-files.html")),
        pagesOfIo.end());
}

TEST(HelpWindowFiles, FindHelpFileLooksBesideAndAlongTheVariables)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    WriteFile(dir / "b/x.qkh", "x");
    // HELP names folder a; HELPPATH names a then b. The file is only in b at first, so b's copy is
    // found.
    setenv("HELP", (dir / "a").c_str(), 1);
    setenv("HELPPATH", (dir / "a:" + dir / "b").c_str(), 1);
    EXPECT_EQ(ComplexHelpWindow::FindHelpFile(String("x.qkh")), dir / "b/x.qkh");
    WriteFile(dir / "a/x.qkh", "x");
    // Once a also has it, a's copy wins, being looked at first.
    EXPECT_EQ(ComplexHelpWindow::FindHelpFile(String("x.qkh")), dir / "a/x.qkh");
    // The variables are removed so later tests do not search these folders.
    unsetenv("HELP");
    unsetenv("HELPPATH");
    // Found nowhere: the name made absolute against the current folder.
    const String none = ComplexHelpWindow::FindHelpFile(String("nowhere.qkh"));
    // A name found nowhere comes back made absolute against the current folder.
    EXPECT_EQ(none, (std::filesystem::current_path() / "nowhere.qkh").string());
}

TEST(HelpWindowFiles, ParentTopicOfEightCharacterNames)
{
    // A plain-mode window with no document.
    ComplexHelpWindow win(nullptr, nullptr, HELPMODE_PLAIN, false);
    // Each case gives a URL and the parent it must give. A name of four digit pairs loses its last
    // non-zero pair: 01020304 gives 01020300, with the "#x" dropped. 01020300 gives 01020000.
    // 01000000 gives mainsw01.htm one folder up, from the folder "sw" and the pair "01". main0000
    // gives itself. A name not eight characters long gives an empty string.
    const struct {
        const char* url;
        const char* parent;
    } cases[] = {
        {"file:///h/sw/01020304.htm#x", "file:///h/sw/01020300.htm"},
        {"file:///h/sw/01020300.htm", "file:///h/sw/01020000.htm"},
        {"file:///h/sw/01000000.htm", "file:///h/mainsw01.htm"},
        {"file:///h/sw/main0000.htm", "file:///h/sw/main0000.htm"},
        {"file:///h/sw/short.htm", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win.FindNavigator2Topic(String(c.url)), c.parent) << c.url;
}

} // namespace
} // namespace qk::test
