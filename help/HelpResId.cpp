// HelpResId: ids bound to the library's resource manager; texts, pictures
// and error boxes read through it. Every lookup has a fallback, so a missing
// resource file never takes a message or a picture's place away silently:
// the message still shows in English, the picture is empty.
#include "help/HelpResId.h"

#include "help/HelpDLL.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/MessBox.h"

#include <QImage>

#include <memory>

namespace qk {

namespace {

ResMgr* helpResMgr()
{
    HelpDLL* dll = HelpDLL::Get();
    return dll ? dll->GetResMgr() : nullptr;
}

} // namespace

ResId HelpResId(uint16_t id)
{
    return ResId(id, HelpDLL::Get()->GetResMgr(), RSC_NOTYPE);
}

String HelpResString(uint16_t id, const char* fallback)
{
    if (ResMgr* res = helpResMgr())
        if (auto s = res->GetString(id))
            return *s;
    return String(fallback);
}

Graphic HelpResGraphic(uint16_t id)
{
    ResMgr* res = helpResMgr();
    if (!res)
        return Graphic();
    const auto image = res->GetImage(id);
    if (!image)
        return Graphic();
    QImage pixels(QString::fromStdString(image->path));
    if (pixels.isNull())
        return Graphic();
    Graphic graphic(pixels.convertToFormat(QImage::Format_ARGB32));
    if (image->maskColor)
        graphic.SetTransparentColor(Color(*image->maskColor));
    return graphic;
}

void HelpErrorBox(uint16_t id, const String& path)
{
    String text = id == RID_CANNOT_READ ? HelpResString(id, "Cannot read XX.")
                                        : HelpResString(id, "Cannot write XX.");
    text.SearchAndReplaceAll("XX", path);
    HelpErrorBox(text);
}

void HelpErrorBox(const String& text)
{
    ErrorBox(nullptr, WB_OK | WB_DEF_OK, text).Execute();
}

const ResMgr& HelpResources()
{
    static std::unique_ptr<ResMgr> fallback;
    if (HelpDLL* dll = HelpDLL::Get())
        if (ResMgr* res = dll->GetResMgr())
            return *res;
    if (!fallback)
        fallback = ResMgr::CreateResMgr("hlp", 1033);
    return *fallback;
}

} // namespace qk
