// ZimObjectFactory: the exported hook and its call.
#include "imageedit/module/ZimObjectFactory.h"

qk::Link aZimObjectFactory;

namespace zim {

long ZimObjectFactory::MakeObject(void* data)
{
    return aZimObjectFactory.IsSet() ? aZimObjectFactory.Call(data) : 0;
}

} // namespace zim
