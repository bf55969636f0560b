/*
 * Runs the shared part of a plug-in editor: top bar, veil, About popup, focus and proportional
 * sizing. initLegacyUI builds it in a fixed order, after the subclass has chosen a size; from then
 * on resized() lays it out and the subclass's timer drives baseTimerCallbacks. News about mono
 * availability crosses from the processor's thread through one atomic flag that the timer picks
 * up. Popups share the veil, which is shown when one opens and passes a click on to close them.
 */
#include "editor/ZelmarLegacyUpdatedEditor.h"

#include <algorithm>
#include <iterator>

namespace
{
juce::PluginHostType::HostType currentHostType()
{
    // Detected once per process and reused by later editors, as the host cannot change while it
    // runs.
    static const auto hostType = juce::PluginHostType().type;
    return hostType;
}

// User area of a display, or an empty rectangle when there is none.
juce::Rectangle<int> userAreaOf (const juce::Displays::Display* display)
{
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}
} // namespace

ZelmarLegacyUpdatedEditor::ZelmarLegacyUpdatedEditor (ZelmarLegacyUpdatedProcessor& p,
                                                      juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (p),
      processor (p),
      valueTreeState (state)
{
    setWantsKeyboardFocus (true);
    checkWrappersAndType();
    // Built before initLegacyUI, so the toggle already follows the parameter when addLegacyButtons
    // first decides whether to show it.
    monoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (valueTreeState, PLUGIN_MONO_ID, monoButton);
}

ZelmarLegacyUpdatedEditor::~ZelmarLegacyUpdatedEditor()
{
    // The function set in setLegacyLambdas captures this, so an empty one replaces it before the
    // members go.
    processor.setMonoAvailableEditorUpdate ([] {});
    deletePresetManager();
    // monoButton is declared after monoAttachment and would be destroyed first; the attachment has
    // to let go of it while it still exists.
    monoAttachment.reset();
}

//==============================================================================
bool ZelmarLegacyUpdatedEditor::isAbletonHost (juce::PluginHostType::HostType type)
{
    using H = juce::PluginHostType;
    // An explicit list: an enumerator that is not named here counts as another host.
    static constexpr H::HostType ableton[] = { H::AbletonLive6, H::AbletonLive7, H::AbletonLive8, H::AbletonLive9,
                                               H::AbletonLive10, H::AbletonLive11, H::AbletonLiveGeneric };
    return std::find (std::begin (ableton), std::end (ableton), type) != std::end (ableton);
}

bool ZelmarLegacyUpdatedEditor::isCubaseHost (juce::PluginHostType::HostType type)
{
    using H = juce::PluginHostType;
    static constexpr H::HostType cubase[] = { H::SteinbergCubase4, H::SteinbergCubase5, H::SteinbergCubase5Bridged,
                                              H::SteinbergCubase6, H::SteinbergCubase7, H::SteinbergCubase8,
                                              H::SteinbergCubase8_5, H::SteinbergCubase9, H::SteinbergCubase9_5,
                                              H::SteinbergCubase10, H::SteinbergCubase10_5, H::SteinbergCubaseGeneric };
    return std::find (std::begin (cubase), std::end (cubase), type) != std::end (cubase);
}

void ZelmarLegacyUpdatedEditor::checkWrappersAndType()
{
    isStandalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    const auto hostType = currentHostType();
    isAbleton = isAbletonHost (hostType);
    if (! isAbleton)
        isCubase = isCubaseHost (hostType);

    isVST3 = processor.wrapperType == juce::AudioProcessor::wrapperType_VST3;
}

//==============================================================================
void ZelmarLegacyUpdatedEditor::initLegacyUI()
{
    // Order matters: callbacks are set before attachments, whose first sync may fire them, and the
    // refreshes follow once widgets and attachments exist.
    setupSections();
    addSections();
    addComponents();
    addLegacyUpdateComponents();
    setLambdas();
    setAttachments();
    refreshUIOnInit();
    refreshUI();
    monoAvailableUpdate();
    // The sizing set-up ran resized() before these children were added, so they need a layout now.
    resized();
    processor.inOutLevels.zeroOutLevels();
}

void ZelmarLegacyUpdatedEditor::addLegacyUpdateComponents()
{
    // Later children lie in front: the popups are added after addComponentsOnTop, so the veil can
    // cover those components as well.
    setLegacyLambdas();
    addLegacyButtons();
    addPresetManager();
    addComponentsOnTop();
    addLegacyPopups();
}

void ZelmarLegacyUpdatedEditor::addLegacyButtons()
{
    addAndMakeVisible (aboutButton);
    if (isStandalone)
        addAndMakeVisible (settingsButton);

    addChildComponent (monoButton);
    updateMonoButtonVisibility();
}

void ZelmarLegacyUpdatedEditor::addLegacyPopups()
{
    // The veil goes in before the window, which keeps the window in front of it.
    addChildComponent (veil);
    addChildComponent (aboutWindow);

    if (isVST3)
    {
        // This flag also makes placeLegacyPopups add a line of height for the label.
        aboutWindow.showVSTTrademark = true;
        aboutWindow.addAndMakeVisible (aboutWindow.vstTrademarkLabel);
    }

    addStandaloneSettings();
}

void ZelmarLegacyUpdatedEditor::setLegacyLambdas()
{
    veil.callbackOnMouseDown = [this] { onVeilClicked(); };
    aboutButton.onClick = [this] { openAbout(); };
    aboutWindow.onWindowOpen = [this]
    {
        showVeil();
        placeLegacyPopups();
    };
    aboutWindow.onWindowClose = [this] { hideVeil(); };

    if (isStandalone)
        setStandaloneSettingsLambdas();

    // Runs on the thread that prepares the processor: only raise the flag.
    processor.setMonoAvailableEditorUpdate ([this] { monoAvailabilityChanged.store (true); });
}

//==============================================================================
void ZelmarLegacyUpdatedEditor::showVeil()
{
    veil.setVisible (true);
}

void ZelmarLegacyUpdatedEditor::hideVeil()
{
    veil.setVisible (false);
}

void ZelmarLegacyUpdatedEditor::openAbout()
{
    // Visibility comes first because onWindowOpen places the popups, and placeLegacyPopups skips a
    // hidden About window.
    aboutWindow.setVisible (true);
    aboutWindow.toFront (true);
    aboutWindow.onWindowOpen();
    aboutWindow.onWindowOpenAdditional();
}

void ZelmarLegacyUpdatedEditor::onVeilClicked()
{
    // Tested so that onWindowClose, which hides the veil, runs only for a window that was open.
    // The calls below run either way, as the click may be meant for another popup.
    if (aboutWindow.isVisible())
    {
        aboutWindow.setVisible (false);
        aboutWindow.onWindowClose();
    }

    closeStandaloneSettingsOnVeilClick();
    onVeilClickedAdditional();
    closePresetPopupsOnVeilClick();
}

//==============================================================================
void ZelmarLegacyUpdatedEditor::updateMonoButtonVisibility()
{
    const bool available = processor.monoAvailable.load();
    // Read before setVisible, to tell a toggle that has just appeared from one that was already
    // shown and kept in step by its attachment.
    const bool wasVisible = monoButton.isVisible();

    monoButton.setVisible (available);

    if (! available)
    {
        // Without a notification the attachment hears nothing, so the parameter keeps its value.
        monoButton.setToggleState (false, juce::dontSendNotification);
    }
    else if (! wasVisible)
    {
        // The parameter may still be on from before the toggle was hidden.
        if (auto* mono = valueTreeState.getRawParameterValue (PLUGIN_MONO_ID))
            monoButton.setToggleState (mono->load() >= 0.5f, juce::dontSendNotification);
    }
}

void ZelmarLegacyUpdatedEditor::monoAvailableUpdate()
{
    if (! monoAvailabilityChanged.load())
        return;

    // Cleared before the availability is read: a change that arrives during the update raises the
    // flag again and is handled on the next tick.
    monoAvailabilityChanged.exchange (false);
    updateMonoButtonVisibility();
    // A hidden mono button gets no bounds, so one that has just appeared must be placed.
    placeLegacyButtons();
}

void ZelmarLegacyUpdatedEditor::baseTimerCallbacks()
{
    // Each call returns at once when it has nothing to do, which keeps the tick cheap.
    monoAvailableUpdate();
    resetVST3InitSize();
    takeFocusOnceShowing();
}

//==============================================================================
void ZelmarLegacyUpdatedEditor::setDarkModeForLegacyComponents (bool dark)
{
    // The colours are a shared resource, so the switch also reaches other open editors that hold
    // them.
    colours->setDarkMode (dark);
    aboutWindow.setDarkMode (dark);

    if (isStandalone)
        refreshStandaloneSettingsTheme();
}

void ZelmarLegacyUpdatedEditor::setAdditionalAboutText (const juce::String& text)
{
    // The extra line of height is applied by placeLegacyPopups, at the latest when the window next
    // opens.
    aboutWindow.showAdditionalText = true;
    aboutWindow.additionalTextLabel.setText (text, juce::dontSendNotification);
    aboutWindow.addAndMakeVisible (aboutWindow.additionalTextLabel);
}

void ZelmarLegacyUpdatedEditor::updateOnPresetChange()
{
    refreshUI();
}

//==============================================================================
// Keyboard focus: the editor takes it when it is first shown and whenever it is clicked,
// so that key presses (undo and redo) reach it.
void ZelmarLegacyUpdatedEditor::mouseDown (const juce::MouseEvent& e)
{
    juce::AudioProcessorEditor::mouseDown (e);
    grabKeyboardFocus();
}

void ZelmarLegacyUpdatedEditor::visibilityChanged()
{
    // Hiding rearms the one-time grab, so the editor takes the focus again when it is next shown.
    if (! isVisible())
        focusTakenSinceShown = false;

    takeFocusOnceShowing();
}

void ZelmarLegacyUpdatedEditor::parentHierarchyChanged()
{
    if (! isShowing())
        focusTakenSinceShown = false;

    takeFocusOnceShowing();
}

void ZelmarLegacyUpdatedEditor::takeFocusOnceShowing()
{
    if (focusTakenSinceShown || ! isShowing())
        return;

    // Set before grabbing and kept while showing; otherwise the timer would pull the focus back
    // from whatever the user clicked next.
    focusTakenSinceShown = true;
    // The argument true counts children, so a focused child keeps the focus.
    if (! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

//==============================================================================
// Sizing and layout

void ZelmarLegacyUpdatedEditor::setHorizontalUI (float ratio, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    isVerticalUI = false;
    aspectRatio = ratio;

    // Must be read before setSize, since resized() overwrites the remembered width. The inner jmax
    // keeps the range valid if maxWidth is below minWidth.
    int width = juce::jlimit (minWidth, juce::jmax (minWidth, maxWidth), processor.stateAndPresetManager.lastUIWidth.load());
    const auto screen = userAreaOf (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    // The screen cap comes last and can go below minWidth. A remembered 1500 with limits 600 to
    // 1200 gives 1200; on a display 1000 wide it becomes 950, and a ratio of 0.5 makes the height
    // 475.
    if (screen.getWidth() > 0)
        width = juce::jmin (width, (int) (0.95 * screen.getWidth()));

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setSize (width, (int) ((float) width * aspectRatio));

    // JUCE expects width / height, the inverse of aspectRatio: 0.5 here is 2.0 there. The
    // standalone window has no such constraint and relies on limitSizeWhenResizing.
    if (! isStandalone)
        getConstrainer()->setFixedAspectRatio (1.0 / (double) aspectRatio);
}

void ZelmarLegacyUpdatedEditor::setVerticalUI (float ratio, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    isVerticalUI = true;
    aspectRatio = ratio;

    // Here the height leads and the width follows. A remembered 900 within the limits, on a
    // display 800 high, becomes 720; a ratio of 1.5 then gives a width of 480.
    int height = juce::jlimit (minHeight, juce::jmax (minHeight, maxHeight), processor.stateAndPresetManager.lastUIHeight.load());
    const auto screen = userAreaOf (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    if (screen.getHeight() > 0)
        height = juce::jmin (height, (int) (0.9 * screen.getHeight()));

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setSize ((int) ((float) height / aspectRatio), height);

    if (! isStandalone)
        getConstrainer()->setFixedAspectRatio (1.0 / (double) aspectRatio);
}

void ZelmarLegacyUpdatedEditor::setAspectRatio (float ratio)
{
    // Stores the value alone: the current size and the ratio held by the constrainer stay as they
    // are.
    aspectRatio = ratio;
}

void ZelmarLegacyUpdatedEditor::setTopBarHeightMultiplier (float multiplier)
{
    topBarHeightMultiplier = multiplier;
}

void ZelmarLegacyUpdatedEditor::resized()
{
    // An empty editor is not laid out, and its zero width does not replace the remembered size.
    if (getWidth() <= 0)
        return;

    // May call setSize and so re-enter resized(); this call then continues with the size the
    // nested one left, which is also the size stored below.
    limitSizeWhenResizing();

    placeSections();
    placeComponents();
    placeLegacyButtons();
    placeLegacyPopups();

    processor.stateAndPresetManager.lastUIWidth = getWidth();
    processor.stateAndPresetManager.lastUIHeight = getHeight();
}

void ZelmarLegacyUpdatedEditor::limitSizeWhenResizing()
{
    // The ratio is a divisor below, so zero or less turns the limiting off.
    if (aspectRatio <= 0.0f)
        return;

    float w = (float) getWidth();
    const int h = getHeight();

    if (isAbleton)
        if (auto* parent = getParentComponent())
            if (h > parent->getHeight())
                w = (float) parent->getHeight() / aspectRatio;

    // No display under the editor means no cap.
    const auto area = userAreaOf (juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()));
    // Width is the value being limited, and height is derived from it. With ratio 0.5, an editor
    // of 2000 x 1000 on a 1600 x 900 area exceeds 855 in height, giving width 1710; the width cap
    // lowers that to 1520, so the result is 1520 x 760.
    if (area.getHeight() > 0 && (float) h > 0.95f * (float) area.getHeight())
        w = 0.95f * (float) area.getHeight() / aspectRatio;
    if (area.getWidth() > 0)
        w = juce::jmin (w, 0.95f * (float) area.getWidth());

    const int newWidth = (int) w;
    const int newHeight = (int) (w * aspectRatio);

    // Within a pixel of the current size: leave it, or resizing would chase itself.
    if (std::abs (newWidth - getWidth()) <= 1 && std::abs (newHeight - h) <= 1)
        return;

    if (newWidth > 0 && newHeight > 0)
        setSize (newWidth, newHeight);
}

void ZelmarLegacyUpdatedEditor::resetVST3InitSize()
{
    if (! isVST3 || vst3InitSizeDone)
        return;

    // Set first, so the nudge runs once however often the timer calls.
    vst3InitSizeDone = true;
    const int w = getWidth();
    // setSize does nothing for an unchanged size, so three different sizes are needed to cause
    // real resizes. At width 800 and ratio 0.5 they are 801 x 400, 799 x 399 and 800 x 400.
    setSize (w + 1, (int) ((float) (w + 1) * aspectRatio));
    setSize (w - 1, (int) ((float) (w - 1) * aspectRatio));
    setSize (w, (int) ((float) w * aspectRatio));
}

void ZelmarLegacyUpdatedEditor::placeLegacyButtons()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    // Sizes follow the height alone. At H = 1000 a button is 29 high and the margin is 23, so
    // ABOUT spans 23 to 101.3 and SETTINGS starts at 124.3, one margin further on.
    const float bh = 0.029f * H;
    const float margin = 0.023f * H;
    const float top = 0.005f * H;

    aboutButton.setBoundsFloat (margin, top, 2.7f * bh, bh);

    if (monoButton.isVisible())
        monoButton.setBoundsFloat (W - margin - 5.6f * bh, top, 5.6f * bh, bh);

    if (isStandalone)
        settingsButton.setBoundsFloat (2.7f * bh + 2.0f * margin, top, 3.6f * bh, bh);
}

void ZelmarLegacyUpdatedEditor::placeLegacyPopups()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const float cx = W / 2.0f;
    const float cy = H / 2.0f;

    placeStandaloneSettings();

    veil.setBoundsFloat (0.0f, 0.0f, W, H);

    if (aboutWindow.isVisible())
    {
        // In a horizontal UI with H = 500, base is 225 and the width 360; one extra label line
        // adds 37.5, for a height of 262.5. The window stays centred because its position is
        // derived from the final size.
        const float base = isVerticalUI ? 0.35f * H : 0.45f * H;
        const float width = base * (isVerticalUI ? 1.2f : 1.6f);
        const float line = isVerticalUI ? 0.085f * W : 0.075f * H;
        const int lines = (aboutWindow.showVSTTrademark ? 1 : 0) + (aboutWindow.showAdditionalText ? 1 : 0);
        const float height = base + (float) lines * line;
        aboutWindow.setBoundsFloat (cx - width / 2.0f, cy - height / 2.0f, width, height);
    }
}

//==============================================================================
// Preset bar seam: the preset bar is created, wired, and closed here.

// (ZelmarLegacyUpdatedEditorPresetBar.cpp)

//==============================================================================
// Standalone settings seam: ZelmarLegacyUpdatedEditorStandalone.cpp.
