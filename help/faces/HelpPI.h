// HelpPI: a help window inside a window of a host. The host asks for
// topics of help files by id or keyword; requests are recorded and served
// by a start-up timer once no input is pending, so a burst of requests
// costs one load (the last one wins). Every document opened is kept and
// shown again when its file is asked for again. The window's toolbox has
// stop, zoom and question buttons, handled here.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/ui/Hdl.h"
#include "platform/ui/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class ComplexHelpWindow;
class HelpDocInfo;
class HelpQuestionWindow;
class ToolBox;
class Window;

class QK_EXPORT HelpPI {
public:
    static constexpr unsigned long STARTUP_FIRST_MS = 5, STARTUP_NEXT_MS = 100;
    static constexpr std::array<uint8_t, 7> SCALE_STEPS{75, 85, 100, 110, 120, 133, 166};
    static constexpr uint16_t MIN_SCALE = 10, MAX_SCALE = 500;
    static constexpr uint8_t FIRST_STEP = 2; // 100 %

    explicit HelpPI(Window* parent);
    virtual ~HelpPI();
    HelpPI(const HelpPI&) = delete;
    HelpPI& operator=(const HelpPI&) = delete;

    // The window takes its parent's output size, 1 pixel narrower and 1
    // pixel taller, and comes to the top.
    virtual void Resize();

    // Records a request; the start-up timer serves it.
    void LoadTopic(const String& file, uint32_t topicId);
    void LoadTopic(const String& file, const String& keyword);
    // Zoom in percent, limited to 10 ... 500; the step index follows.
    void ChangeScale(uint16_t percent);
    // One zoom step up (down); whether a further step remains.
    bool IncScale();
    bool DecScale();
    // Releasing the stop button (false) serves a waiting request.
    void Stop(bool stop);

    [[nodiscard]] String GetHelpFile() const;
    [[nodiscard]] String GetTitle(uint32_t topicId) const;
    // The shown topic's title, or null before any topic is shown.
    [[nodiscard]] const char* GetTopicTitle() const;
    [[nodiscard]] Link GetSpecialLinkHdl() const;
    void SetSpecialLinkHdl(const Link& link);

    long TimerStartUp(Timer* timer);
    long TopicChanged(void* window);
    long ToolBoxSelected(ToolBox* box);

    [[nodiscard]] ComplexHelpWindow* GetHelpWindow() const { return pHelpWindow.get(); }
    [[nodiscard]] uint16_t GetScale() const { return nScale; }
    [[nodiscard]] uint8_t GetScaleStep() const { return nScaleStep; }
    [[nodiscard]] size_t GetDocInfoCount() const { return aDocInfos.size(); }
    [[nodiscard]] const String& GetQuestion() const { return aQuestion; }
    [[nodiscard]] bool IsRequestPending() const { return aStartUpTimer.IsActive(); }
    // The question window while it is open, else null.
    [[nodiscard]] HelpQuestionWindow* GetQuestionWindow() const { return m_question; }

    Link aTopicChangedHdl; // set by the host; called with this HelpPI

private:
    // The shown document, or null.
    [[nodiscard]] HelpDocInfo* ShownDoc() const;
    // Finds or opens the document of aReqFile and shows it.
    HelpDocInfo* SwitchDocument();
    void AskQuestion(ToolBox& box);

    std::unique_ptr<ComplexHelpWindow> pHelpWindow;
    std::vector<std::unique_ptr<HelpDocInfo>> aDocInfos; // in opening order
    HelpDocInfo* pDocInfo = nullptr;                     // one of aDocInfos
    String aHelpFile;
    uint32_t nLastTopicId = 0;
    String aReqFile;
    String aReqKeyword;
    uint32_t nReqTopicId = 0;
    uint8_t nScaleStep = FIRST_STEP;
    uint16_t nScale = 100;
    String aQuestion;
    Timer aStartUpTimer;
    HelpQuestionWindow* m_question = nullptr; // while AskQuestion runs it
};

} // namespace qk

// C entry points (hosts find them by name). Strings are the host's.
QK_EXTERN_C qk::HelpPI* CreateHelpPI(qk::Window* parent);
QK_EXTERN_C void LoadTopic(qk::HelpPI* pi, const qk::String* file, uint32_t topicId);
QK_EXTERN_C void LoadKeywordTopic(qk::HelpPI* pi, const qk::String* file,
                                  const qk::String* keyword);
QK_EXTERN_C void ChangeScale(qk::HelpPI* pi, uint16_t percent);
QK_EXTERN_C uint16_t GetCurScale(qk::HelpPI* pi);
QK_EXTERN_C void Resize(qk::HelpPI* pi);
QK_EXTERN_C void DeleteHelpPI(qk::HelpPI* pi);
QK_EXTERN_C qk::Link* GetTopicChangedHdl(qk::HelpPI* pi);
QK_EXTERN_C const char* GetTopicTitle(qk::HelpPI* pi);
