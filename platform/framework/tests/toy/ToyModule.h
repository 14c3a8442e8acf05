// ToyModule: a small module of the framework for tests and the example
// host: a few module slots (synchronous, asynchronous, toggled, disabled,
// settings), the toy document type, a configuration item and pool defaults.
// Init() follows the protocol of real modules: the host puts a placeholder
// (dummy flag set) into app-data slot 40 first.
#pragma once

#include "ToyConfig.h"

#include "platform/framework/ZfxModule.h"
#include "platform/framework/ZfxPoolItem.h"

#include <memory>
#include <vector>

namespace toy {

class ToyModule : public qk::ZfxModule {
public:
    explicit ToyModule(std::unique_ptr<qk::ZfxObjectFactory> factory);
    ~ToyModule() override;

    // The module in app-data slot 40, or null.
    static ToyModule* Get();
    // Replaces the placeholder in slot 40 by a ToyModule and registers its
    // interfaces and document factory; nothing without a placeholder (or
    // when a real module is there already). Answers the module or null.
    static ToyModule* Init();
    // Deletes the module in slot 40 and empties it.
    static void DeInit();
    // A text of the toy resource file ("" without one).
    static qk::String GetText(uint16_t id);

    [[nodiscard]] qk::ZfxModule* Load() override { return this; }
    // The fields come from the visual part (ToyVisual), which sets the hook.
    void FillStatusBar(qk::StatusBar& bar) override;
    static inline void (*fillStatusBarHook)(qk::StatusBar& bar) = nullptr;
    [[nodiscard]] const std::vector<qk::ZfxPoolItem*>& GetPoolDefaults() const
    {
        return m_poolDefaults;
    }
    [[nodiscard]] ToyConfig& GetConfig() { return m_config; }

    void Execute(qk::ZfxRequest& request);
    void GetState(qk::ZfxItemSet& state);

    // What the slots did, for tests: calls of .ToyHello in order of
    // arrival (each entry the call's number), and the toggle.
    std::vector<int> helloLog;
    bool toggled = false;

private:
    std::vector<qk::ZfxPoolItem*> m_poolDefaults; // owned, deleted with the module
    ToyConfig m_config;
};

} // namespace toy
