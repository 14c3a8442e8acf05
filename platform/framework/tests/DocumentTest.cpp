// Documents of the toy type: new on a temporary storage, save as a compound
// file that python3-olefile reads (streams and class id), open it again,
// import and export through the graphic filters, and what is left behind.
#include "ToyFixture.h"

#include "platform/framework/ZfxObjectFactory.h"
#include "platform/tools/testing/RunProgram.h"

#include <QImage>

#include <filesystem>

namespace toy::test {
namespace {

using namespace qk;
namespace fs = std::filesystem;

// The standard output of a program, or "<failed>" when it could not run or
// ended with an error.
std::string Output(const std::vector<std::string>& argv)
{
    const qk::test::ProgramResult run = qk::test::RunProgram(argv);
    return run.exitCode == 0 ? run.output : "<failed>";
}

const char* const OLE_LIST = R"(
import olefile, sys
ole = olefile.OleFileIO(sys.argv[1])
print(ole.root.clsid)
for entry in sorted(ole.listdir()):
    print("/".join(entry), ole.get_size("/".join(entry)))
)";

class Documents : public ToyFixture {
protected:
    size_t TempStorages() const
    {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(TmpPath()))
            n += e.path().filename().string().starts_with("qkdoc-");
        return n;
    }
};

TEST_F(Documents, SaveAsWritesACompoundFileOthersRead)
{
    ToyDocShell* doc = NewDoc();
    EXPECT_EQ(TempStorages(), 1u) << "a new document works on a temporary storage";
    EXPECT_EQ(doc->GetTitle(), "ToyDocShell");
    String error;
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".SetText Text=\"Grüße\"", &error)) << error;
    EXPECT_TRUE(doc->IsModified());
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    doc->SetPicture(Graphic(picture));

    const String file = TmpPath() + "/first.toy";
    ASSERT_TRUE(doc->DoSaveAs(file)) << doc->GetError();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "first.toy");
    EXPECT_EQ(doc->GetFileName(), file);
    EXPECT_EQ(doc->GetFileFormatVersion(), 2);
    EXPECT_EQ(TempStorages(), 0u) << "the temporary storage went";

    const std::string listing = Output({"/usr/bin/python3", "-c", OLE_LIST, file});
    EXPECT_EQ(listing.substr(0, listing.find('\n')), "6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E001");
    EXPECT_NE(listing.find("ToyText 9\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("ToyPicture "), std::string::npos) << listing;

    // Save again in place, then open in a second document.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".AppendText Text=!", &error)) << error;
    ASSERT_TRUE(doc->DoSave()) << doc->GetError();
    ToyDocShell* second = NewDoc();
    ASSERT_TRUE(second->DoLoad(file));
    EXPECT_EQ(second->GetText(), "Grüße!");
    EXPECT_TRUE(second->GetPicture() == doc->GetPicture()) << "picture with its transparency";
    EXPECT_EQ(second->GetFileFormatVersion(), 2) << "from the class id";
    EXPECT_FALSE(second->IsModified());
}

TEST_F(Documents, ImportExportAndFailures)
{
    const std::string png = TmpPath() + "/in.png";
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    ASSERT_TRUE(image.save(QString::fromStdString(png)));

    ToyDocShell* doc = NewDoc();
    ASSERT_TRUE(doc->DoLoad(png, String("png"))) << doc->GetError();
    EXPECT_EQ(doc->GetPicture().GetSizePixel(), Size(5, 4));
    EXPECT_TRUE(doc->GetFileName().empty()) << "an import has no document file";
    EXPECT_FALSE(doc->DoSave()) << "nowhere to save";

    const std::string bmp = TmpPath() + "/out.bmp";
    ASSERT_TRUE(doc->DoExport(bmp, String("BMP")));
    const std::string identified = Output({"/usr/bin/identify", "-format", "%m %wx%h", bmp});
    EXPECT_TRUE(identified.starts_with("BMP") && identified.ends_with(" 5x4")) << identified;

    // A file that is neither a compound file nor a picture.
    const std::string text = TmpPath() + "/note.txt";
    ASSERT_TRUE(qk::test::WriteFile(text, "hello"));
    ToyDocShell* other = NewDoc();
    EXPECT_FALSE(other->DoLoad(text));
    EXPECT_EQ(other->GetError(), ZFX_ERR_WRONGFORMAT);
    EXPECT_FALSE(other->DoLoad(TmpPath() + "/missing.toy", String("PNG")));
    EXPECT_FALSE(other->DoExport(TmpPath() + "/x.bmp", String("NOPE")));
    EXPECT_FALSE(fs::exists(TmpPath() + "/x.bmp"));

    // Closing every document leaves no temporary storage.
    const std::vector<ZfxObjectShell*> docs = app->GetDocuments();
    for (ZfxObjectShell* d : docs)
        app->CloseDocument(*d);
    RunPosted();
    EXPECT_TRUE(app->GetDocuments().empty());
    EXPECT_EQ(TempStorages(), 0u);
}

} // namespace
} // namespace toy::test
