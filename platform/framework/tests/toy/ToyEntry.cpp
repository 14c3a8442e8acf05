// The toy module's entry points, as a host that loads it as a shared library
// finds them: put a placeholder module into app-data slot 40, then call
// InitToyDll; DeInitToyDll ends it.
#include "ToyModule.h"
#include "ToyVisual.h"

#include "platform/tools/Export.h"

QK_EXTERN_C void InitToyDll()
{
    if (toy::ToyModule* module = toy::ToyModule::Init())
        toy::ToyRegisterVisual(*module);
}

QK_EXTERN_C void DeInitToyDll()
{
    toy::ToyModule::DeInit();
}
