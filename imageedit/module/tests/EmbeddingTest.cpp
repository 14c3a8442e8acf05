// Embedding: a fake container with an advise sink drives the exported
// picture calls; the drag server hands out the view's picture.
#include "ZimFixture.h"

#include "imageedit/module/ZimDragServer.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimEmbedding.h"

#include "platform/framework/QkAdvise.h"
#include "platform/framework/QkMetafile.h"
#include "platform/framework/ZfxErrorHandler.h"
#include "platform/framework/ZfxUndoAction.h"
#include "platform/ui/Clipboard.h"

#include <vector>

namespace zim::test {
namespace {

using namespace qk;

// A container: notes the advice its embedded object sends.
class FakeContainer : public QkAdviseSink {
public:
    // Registers with the object's advise list on construction and removes itself on destruction,
    // so it must not outlive the object.
    explicit FakeContainer(ZfxInPlaceObject& object) : m_object(object)
    {
        object.GetAdvise().AddSink(*this);
    }
    ~FakeContainer() override { m_object.GetAdvise().RemoveSink(*this); }
    void DataChanged(const QkData& data) override
    {
        // Each data advice is noted as "data format/aspects", each view advice as "view aspects",
        // in the order sent.
        advice.push_back("data " + std::to_string(data.nFormat) + "/" +
                         std::to_string(data.nAspects));
    }
    void ViewChanged(uint16_t aspects) override
    {
        advice.push_back("view " + std::to_string(aspects));
    }
    std::vector<std::string> advice;

private:
    ZfxInPlaceObject& m_object;
};

// An undo step that does nothing, put on the stack to see whether an update keeps it.
class NoOpAction : public ZfxUndoAction {
public:
    void Undo() override {}
    void Redo() override {}
};

// The advice pair the image document sends for a changed picture: one data advice, then one view
// advice.
const std::vector<std::string> BOTH = {"data 0/63", "view 1"};

QImage Filled(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

class Embedding : public ZimFixture {
protected:
    void SetUp() override
    {
        ZimFixture::SetUp();
        // Each reported error code is collected; the handler captures this, so TearDown clears it
        // before the fixture goes.
        ZfxErrorHandler::SetHandler([this](uint32_t code, uint16_t) { errors.push_back(code); });
    }
    void TearDown() override
    {
        ZfxErrorHandler::SetHandler({});
        ZimFixture::TearDown();
    }
    std::vector<uint32_t> errors;
};

// On a picture document get leaves the out graphic alone when there is no picture, update keeps
// undo and modified state, replace clears undo and marks modified, and only replace reports a
// refused picture.
TEST_F(Embedding, UpdateAndGetOnAnImageDocument)
{
    ZimDrawDocShell* doc = NewDoc();
    FakeContainer container(*doc);

    // An empty document: the out graphic stays as it was, both advices go.
    Graphic out(Filled(2, 2, qRgb(1, 2, 3)));
    ZimGetGraphic(doc, out);
    EXPECT_EQ(out.GetSizePixel(), Size(2, 2));
    EXPECT_EQ(container.advice, BOTH);

    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(Filled(3, 3, qRgb(9, 9, 9))), true));
    // A step is added so the update can be checked to keep it.
    doc->GetUndoManager()->AddUndoAction(std::make_unique<NoOpAction>());
    container.advice.clear();
    ZimUpdateGraphic(doc, Graphic(Filled(5, 4, qRgb(200, 10, 10))));
    EXPECT_EQ(container.advice, BOTH);
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(5, 4));
    EXPECT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 1) << "undo kept";
    EXPECT_FALSE(doc->IsModified()) << "modified state kept";

    qk::Bitmap bitmap;
    ZimGetBitmap(doc, bitmap);
    EXPECT_EQ(bitmap.GetSizePixel(), Size(5, 4));
    // (4, 3) is the bottom-right pixel of the 5 x 4 picture.
    EXPECT_EQ(bitmap.GetPixel(4, 3), Color(200, 10, 10));

    // A picture the engine refuses: nothing changes and nothing is reported.
    ZimUpdateGraphic(doc, Graphic());
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(5, 4));
    EXPECT_TRUE(errors.empty());

    // ZimReplaceGraphic clears undo, marks modified and reports a failure.
    ZimReplaceGraphic(doc, Graphic(Filled(6, 6, qRgb(0, 0, 0))));
    EXPECT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    // The refused replace leaves the 6 x 6 picture and reports exactly one error.
    ZimReplaceGraphic(doc, Graphic());
    EXPECT_EQ(errors, std::vector<uint32_t>{ZIM_ERR_WRONGFORMAT});
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(6, 6));
}

// Calls on an object that is not a picture document, or on null, change nothing and send no
// advice.
TEST_F(Embedding, OtherObjectsAreLeftAlone)
{
    ZfxInPlaceObject other;
    FakeContainer container(other);
    ZimUpdateGraphic(&other, Graphic(Filled(2, 2, 0)));
    Graphic out;
    ZimGetGraphic(&other, out);
    ZimUpdateGraphic(nullptr, Graphic(Filled(2, 2, 0)));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(container.advice.empty());
}

// Updating from an empty clipboard leaves the document without a picture; a copied bitmap becomes
// its picture.
TEST_F(Embedding, ClipboardBitmapGoesIntoTheObject)
{
    ZimDrawDocShell* doc = NewDoc();
    Clipboard::Clear();
    ZimUpdateClipBrd(doc);
    EXPECT_FALSE(doc->GetDocument()->HasValidImage());
    qk::Bitmap picture(Size(4, 2));
    picture.SetPixel(1, 1, COL_BLUE);
    Clipboard::CopyBitmap(picture);
    ZimUpdateClipBrd(doc);
    ASSERT_TRUE(doc->GetDocument()->HasValidImage());
    EXPECT_EQ(doc->GetDocument()->GetGraphic().GetImage().pixel(1, 1), qRgb(0, 0, 255));
    // ZimUpdate takes a bitmap directly and resizes the picture to 9 x 1.
    ZimUpdate(doc, qk::Bitmap(Size(9, 1)));
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(9, 1));
}

// The drag server offers graphic, bitmap and metafile; it refuses everything while the view has no
// picture, and refuses any other format or aspect.
TEST_F(Embedding, DragServerOffersTheViewsPicture)
{
    ZimDrawDocShell* doc = NewDoc();
    ZimDrawViewShell view(nullptr, doc);
    ZimDragServer server(&view);
    const std::vector<QkDataType>& types = server.GetTypeList();
    // A second call returns the same list object.
    EXPECT_EQ(&server.GetTypeList(), &types) << "built once";
    EXPECT_EQ(types, (std::vector<QkDataType>{
                         {FORMAT_GRAPHIC, 5}, {FORMAT_BITMAP, 1}, {FORMAT_METAFILE, 1}}));

    QkDataRequest none({FORMAT_BITMAP, 1});
    EXPECT_FALSE(server.GetData(&none)) << "no picture yet";
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(Filled(3, 2, qRgb(5, 6, 7))), true));

    QkDataRequest graphic({FORMAT_GRAPHIC, 5});
    ASSERT_TRUE(server.GetData(&graphic));
    ASSERT_TRUE(graphic.GetGraphic().has_value());
    EXPECT_EQ(graphic.GetTransferMode(), 1);
    EXPECT_EQ(graphic.GetGraphic()->GetSizePixel(), Size(3, 2));
    QkDataRequest bitmap({FORMAT_BITMAP, 1});
    ASSERT_TRUE(server.GetData(&bitmap));
    EXPECT_EQ(bitmap.GetBitmap()->pixel(2, 1), qRgb(5, 6, 7));

    // The metafile is a drawing that shows the same pixels, transparent ones included.
    QImage holed = Filled(4, 3, qRgb(200, 30, 90)).convertToFormat(QImage::Format_ARGB32);
    holed.setPixel(1, 1, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(holed), true));
    QkDataRequest metafile({FORMAT_METAFILE, 1});
    ASSERT_TRUE(server.GetData(&metafile));
    ASSERT_TRUE(metafile.GetBytes().has_value());
    // rfind from position 0 can only match at the start, so this checks that the text begins with
    // "<svg".
    EXPECT_EQ(metafile.GetBytes()->rfind("<svg", 0), 0u);
    // Read back, the metafile equals the view's graphic, transparent pixel included.
    EXPECT_TRUE(QkMetafile::ToGraphic(*metafile.GetBytes()) == view.GetGraphic());

    QkDataRequest wrongAspect({FORMAT_BITMAP, 5});
    QkDataRequest unknown({4, 1});
    EXPECT_FALSE(server.GetData(&wrongAspect));
    EXPECT_FALSE(server.GetData(&unknown));
    EXPECT_FALSE(server.GetData(nullptr));
}

} // namespace
} // namespace zim::test
