// DropEvent: the dragged data read through MimeFormats.
#include "platform/ui/DropEvent.h"

#include "platform/ui/MimeFormats.h"

#include <QImage>
#include <QMimeData>

namespace qk {

// The data pointer is stored as given, not copied, so every getter below reads the toolkit's data
// directly and only while the event lasts.
DropEvent::DropEvent(Point posPixel, const QMimeData* data, int8_t action, int8_t sourceOptions,
                     bool defaultAction)
    : m_pos(posPixel), m_data(data), m_action(action), m_sourceOptions(sourceOptions),
      m_defaultAction(defaultAction)
{
}

std::vector<uint32_t> DropEvent::GetFormats() const
{
    // Each getter first checks m_data, so an event built with null data answers an empty list,
    // false, nullopt, an empty Bitmap or no file names instead of reading through the null
    // pointer.
    return m_data ? MimeFormats::GetFormats(*m_data) : std::vector<uint32_t>();
}

bool DropEvent::HasFormat(uint32_t format) const
{
    return m_data && MimeFormats::HasFormat(*m_data, format);
}

std::optional<std::string> DropEvent::GetData(uint32_t format) const
{
    return m_data ? MimeFormats::GetData(*m_data, format) : std::nullopt;
}

Bitmap DropEvent::GetBitmap() const
{
    return m_data ? Bitmap(MimeFormats::GetImage(*m_data)) : Bitmap();
}

std::vector<String> DropEvent::GetFileNames() const
{
    return m_data ? MimeFormats::GetFileNames(*m_data) : std::vector<String>();
}

} // namespace qk
