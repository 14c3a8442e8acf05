// docshelf_host: a host of the document manager. It reads summaries from
// plain text documents whose first line is "DOC" followed by "key: value"
// lines (title, topic, author, keywords, description), shows the dialog
// over the folders given, and prints the documents chosen.
//
//   docshelf_host [--screenshot FILE] [--config FILE] [FOLDER...]
//
// Without folders it lays out a few sample documents in a temporary folder.
// With --screenshot it shows the dialog, writes a PNG of the screen, then
// opens each of its dialogs in turn and writes a PNG of each beside it
// (docshelf_<dialog>.png), and closes.
#include "docmanager/DocBrowser.h"
#include "docmanager/DocManager.h"
#include "docmanager/DocManagerDll.h"
#include "docmanager/DocMgrIds.h"
#include "platform/tools/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/PushButton.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace qk;
using namespace qk::docmgr;

namespace {

// Parses the documents this host writes into DocInfo summaries for DocManager; EditDocSummary
// answers 0 and changes nothing.
class TextDocManager : public DocManager {
public:
    using DocManager::DocManager;

    // Answers null for any file whose first line is not exactly "DOC"; otherwise a DocInfo
    // allocated with new is returned.
    DocInfo* ReadDocInfo(const DirEntry& file) override
    {
        std::ifstream in(file.GetFull());
        std::string line;
        // getline drops the '\n' but not a '\r', so a file with CRLF line ends fails this test and
        // is not read.
        if (!std::getline(in, line) || line != "DOC")
            return nullptr;
        auto* doc = new DocInfo;
        // The text fields start empty so that keys missing from the file still leave a defined
        // value.
        doc->createdBy = doc->changedBy = doc->printedBy = "";
        doc->topic = doc->keywords = doc->description = "";
        doc->info = {"", "", "", ""};
        while (std::getline(in, line)) {
            // Only lines holding ": " count, so "title:Budget" is skipped. The first ": " splits
            // the line: "description: a: b" gives the value "a: b".
            const size_t colon = line.find(": ");
            if (colon == std::string::npos)
                continue;
            const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
            // Unknown keys are ignored, and a repeated key overwrites the earlier value.
            if (key == "title")
                doc->title = value;
            else if (key == "topic")
                doc->topic = value;
            else if (key == "author")
                doc->createdBy = value;
            else if (key == "keywords")
                doc->keywords = value;
            else if (key == "description")
                doc->description = value;
            else if (key == "created") {
                // strtoul reads the leading decimal digits and gives 0 for a value that does not
                // start with one; the changed date copies the created one because the format has
                // no field of its own for it.
                doc->createdDate = Date(uint32_t(std::strtoul(value.c_str(), nullptr, 10)));
                doc->changedDate = doc->createdDate;
            }
        }
        return doc;
    }
    unsigned char EditDocSummary(Window*, const DirEntry&) override { return 0; }
};

std::string SampleFolder()
{
    // mkdtemp fills in the X's in place, so tmpl becomes the new folder's path; on failure the
    // answer is empty.
    char tmpl[] = "/tmp/docshelf-sampleXXXXXX";
    if (!mkdtemp(tmpl))
        return {};
    const struct {
        const char *name, *text;
    } docs[] = {
        {"budget-2026.txt", "title: Budget 2026\ntopic: Finance\nauthor: Ann Berg\n"
                            "keywords: budget,plan\ncreated: 20260112"},
        {"minutes-march.txt", "title: Minutes of the March meeting\ntopic: Board\n"
                              "author: Carl Dahl\nkeywords: minutes\ncreated: 20260305"},
        {"offer-printing.txt", "title: Offer for printing\ntopic: Purchase\n"
                               "author: Eva Falk\nkeywords: offer;print\ncreated: 20260211"},
        {"report-q1.txt", "title: Quarterly report Q1\ntopic: Finance\nauthor: Ann Berg\n"
                          "keywords: report\ncreated: 20260402"},
        {"travel-plan.txt", "title: Travel plan\ntopic: Staff\nauthor: Gus Holm\n"
                            "keywords: travel\ncreated: 20260520"},
    };
    // Each file starts with the "DOC" line so that ReadDocInfo accepts it.
    for (const auto& d : docs)
        std::ofstream(std::string(tmpl) + "/" + d.name) << "DOC\n" << d.text << "\n";
    return tmpl;
}

// The file `name` beside the main screenshot.
std::string Beside(const char* shot, const std::string& name)
{
    // "out/main.png" gives "out/docshelf_groups.png", and "main.png" with no slash gives
    // "./docshelf_groups.png".
    std::string dir = shot;
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    return dir + "/docshelf_" + name + ".png";
}

// Runs `open` (which shows a modal dialog and returns when it ends); the
// dialog is pictured into `file` and closed from a timer. Buttons whose
// text starts with `press` are clicked first (the more buttons).
void Picture(const std::string& file, const std::function<void()>& open,
             const char* press = nullptr)
{
    // The timer is queued before open() because open() blocks in a modal loop, and the timer fires
    // inside it. If no modal QDialog is active then, nothing is pictured and the dialog stays
    // open.
    QTimer::singleShot(700, [file, press] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        if (press)
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->text().startsWith(QString::fromUtf8(press)))
                    b->click();
        // The second delay lets the dialog lay out again after the buttons are clicked; reject()
        // ends the modal loop so that open() returns and the next picture can start.
        QTimer::singleShot(400, [file, dlg] {
            dlg->grab().save(QString::fromStdString(file), "PNG");
            dlg->reject();
        });
    });
    open();
}

void PictureDialogs(TextDocManager& manager, const char* shot)
{
    // Each pair is the name in the file and the id of the button that opens that dialog.
    const std::pair<const char*, uint16_t> buttons[] = {
        {"groups", 13}, {"paths", 14}, {"filter", 15}, {"sort", 16}, {"columns", 17}};
    // The pictures run one after another, since each Picture returns only when its dialog has
    // closed.
    for (const auto& [name, id] : buttons)
        Picture(
            Beside(shot, name), [&manager, id] { manager.GetControl<Button>(id)->Press(); },
            "More");
    const std::pair<const char*, uint16_t> commands[] = {
        {"copy", CMD_COPY}, {"rename", CMD_RENAME}, {"print", CMD_PRINT_LIST}};
    for (const auto& [name, id] : commands)
        Picture(Beside(shot, name), [&manager, id] { manager.Command(id); });
    // The summary window beside the list.
    auto* box = manager.GetControl<CheckBox>(95);
    // SummaryHdl is called straight after Check so that the summary window follows the new check
    // state.
    box->Check(true);
    manager.SummaryHdl(box);
    manager.GetBrowser()->SelectRow(1);
}

} // namespace

int main(int argc, char** argv)
{
    const char* shot = nullptr;
    std::string configPath;
    std::string paths;
    // A flag given last without its value falls into the else branch and is taken as a folder.
    // Folders are joined with ';': "a b" gives "a;b".
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            shot = argv[++i];
        else if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc)
            configPath = argv[++i];
        else {
            if (!paths.empty())
                paths += ';';
            paths += argv[i];
        }
    }
    if (!Application::EnsureQt()) {
        std::fprintf(stderr, "docshelf_host: no display\n");
        return 2;
    }
    std::string sample;
    // sample is set only here, so the removal at the end touches only a folder this program made.
    if (paths.empty())
        paths = sample = SampleFolder();
    if (configPath.empty()) {
        // A configuration of its own beside the samples, so that the user's
        // is left alone.
        const std::string dir = sample.empty() ? paths.substr(0, paths.find(';')) : sample;
        configPath = dir + "/.docshelf_host.cfg";
        std::ofstream(configPath) << "[GENERAL]\nACTUALGROUP=1\n[GROUPS]\n0=Office papers\n"
                                     "1=Finance\n[0]\nGROUPNAME=Office papers\nSECTION=Work\n"
                                     "FILTERFILES=*.txt\nSORTCOLUMNID=3\nPATHS="
                                  << paths
                                  << "\nGUIS=1\n[1]\nGROUPNAME=Finance\nSECTION=Work\n"
                                     "FILTERFILES=*.txt\nFILTERFIELD0=4\nFILLTERCONDITION0=0\n"
                                     "FILTERVALUE0=Finance\nPATHS="
                                  << paths << "\nGUIS=1\n";
    }

    int rc = 0;
    {
        // The inner scope destroys manager, config and then dll before the sample folder is
        // removed; dll, declared first, goes last.
        DocManagerDll dll;
        Config config(configPath);
        TextDocManager manager(nullptr, &config, String(paths), 1);
        if (shot) {
            // The chain runs inside Execute's loop: after 1200 ms a row is selected, 400 ms later
            // the screen is saved, then each dialog is pictured in turn, and 600 ms after that the
            // main dialog is grabbed and EndDialog(0) makes Execute return.
            QTimer::singleShot(1200, [&] {
                if (manager.GetBrowser())
                    manager.GetBrowser()->SelectRow(1);
                QTimer::singleShot(400, [&] {
                    QScreen* screen = QGuiApplication::primaryScreen();
                    const QPixmap pix = screen ? screen->grabWindow(0) : QPixmap();
                    if (pix.isNull() || !pix.save(QString::fromLocal8Bit(shot), "PNG")) {
                        std::fprintf(stderr, "docshelf_host: cannot write %s\n", shot);
                        // rc is captured by reference, so a failed write still makes main answer
                        // 1.
                        rc = 1;
                    }
                    PictureDialogs(manager, shot);
                    QTimer::singleShot(600, [&] {
                        manager.GetQDialog()->grab().save(
                            QString::fromStdString(Beside(shot, "summary")));
                        manager.EndDialog(0);
                    });
                });
            });
        }
        const short result = manager.Execute();
        std::printf("result %d, read-only %d\n", result, manager.IsReadOnly());
        // The chosen documents are walked with GetFirstDoc and then GetNextDoc until null.
        for (DirEntry* e = manager.GetFirstDoc(); e; e = manager.GetNextDoc())
            std::printf("chosen %s\n", e->GetFull().c_str());
    }
    if (!sample.empty()) {
        // The error_code overload reports failure through ignored instead of throwing.
        std::error_code ignored;
        std::filesystem::remove_all(sample, ignored);
    }
    return rc;
}
