/*
 * Shows the active slot and its sound, and lets the user choose how the sound is previewed or keep
 * it as a preset. Button clicks change the model through act and do not touch the toggle states
 * here; refresh later reads the model and updates buttons, texts and the octave. The text lines
 * are cached so that paint needs no model and a repaint happens only when one differs. KEEP takes
 * a longer path: a copy of the sound is taken, its file is written, and then the sound is stored
 * in the model.
 */
#include "gui/panels/player_section.h"

#include "files/sound/sound_library.h"
#include "files/sound/user_presets.h"
#include "gui/kit/model_access.h"
#include "gui/kit/utf8.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "gui/panels/top_bar/slot_caption.h"
#include "gui/project/file_actions.h"
#include "model/kinds.h"

namespace lr8::gui {

namespace {
const juce::Point<float> kPlayerPicOrigin{288, 140};
const juce::Point<float> kArpAt{596.3f, 479.3f}, kMelodyAt{736.6f, 479.3f}, kChordAt{874.3f, 479.3f},
    kSimpleAt{694.8f, 610.3f}, kMusicalAt{814.5f, 610.3f}, kKeepAt{710.6f, 682.6f};
// These limits only enable and disable the octave buttons in refresh; the clicks themselves pass
// the new octave on unchecked.
constexpr int kLowestOctave = -2;
constexpr int kHighestOctave = 3;
constexpr int kOctButtonSize = 14;
constexpr int kOctDownLeft = 50;
constexpr int kOctUpLeft = 18;
constexpr int kKeepNoteSpread = 30;
constexpr int kKeepNoteHeight = 11;

const juce::Colour kKeepNoteColour = Palette::dim;
const juce::Colour kSlotLineColour = ViewColours::slotLine;
const juce::Colour kSoundLineColour = ViewColours::soundLine;
const juce::Colour kOctColour = ViewColours::valueText;
const juce::Rectangle<int> kSlotLineArea{28, 38, 160, 11};
const juce::Rectangle<int> kSoundLineArea{14, 46, 196, 30};
constexpr float kSoundLineMinScale = 0.6f;
}  // namespace

PlayerSection::PlayerSection(ViewContext* context)
    : Section(context),
      keepNote(juce::String::fromUTF8("save to user \xc2\xb7 names itself"), 7.5f, juce::Colour(kKeepNoteColour),
               juce::Justification::centred, true) {
    // The section itself lets clicks through to what lies behind it, while its child buttons still
    // receive theirs.
    setInterceptsMouseClicks(false, true);
    const std::pair<Btn*, ButtonPicture> pictures[] = {
        {&arp, ButtonPicture::arp},       {&melody, ButtonPicture::melody},   {&chord, ButtonPicture::chord},
        {&simple, ButtonPicture::simple}, {&musical, ButtonPicture::musical}, {&keep, ButtonPicture::keep}};
    for (const auto& [button, picture] : pictures) stylePic(*button, picture);
    octDown.setTooltip("OCT -: the preview an octave lower");
    octUp.setTooltip("OCT +: the preview an octave higher (the sound itself is not changed)");
    keep.setTooltip(
        "KEEP: save what the slot plays now (with your changes) as your own preset -- it is listed as USER");

    const std::pair<Btn*, const char*> modes[] = {
        {&arp, model::kPreviewArp}, {&melody, model::kPreviewMelody}, {&chord, model::kPreviewChord}};
    // Each handler owns its mode as a std::string, because it runs long after this loop's
    // variables are gone.
    for (const auto& [button, mode] : modes)
        button->onClick = [this, mode = std::string(mode)] {
            act(*ctx, [&mode](app::Lyrane& model) { model.togglePreviewPlayer(mode); });
        };
    // SIMPLE and MUSICAL are the two values of one flag, so refresh can never show both on or both
    // off.
    simple.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.previewMusical = false; }); };
    musical.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.previewMusical = true; }); };
    octDown.onClick = [this] {
        // The step starts from the model's own octave at the click, not from the text last shown.
        act(*ctx, [](app::Lyrane& model) { model.setPreviewOctave(model.previewOctave - 1); });
    };
    octUp.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.setPreviewOctave(model.previewOctave + 1); }); };
    keep.onClick = [this] { keepSound(); };

    for (juce::Component* child : std::initializer_list<juce::Component*>{&arp, &melody, &chord, &simple, &musical,
                                                                          &octDown, &octUp, &keep, &keepNote})
        addAndMakeVisible(child);
}

// Only positive octaves get a sign added: 2 gives "+2", 0 gives "0" and -1 gives "-1".
juce::String PlayerSection::octaveText(int octave) {
    return octave > 0 ? "+" + juce::String(octave) : juce::String(octave);
}

juce::String PlayerSection::keepNoteText(const files::KeepResult& result) {
    if (result.ok) return "Kept as \"" + juce::String(result.name) + "\"";
    return "Not kept: " + juce::String(result.error);
}

// Works in three steps: copy the sound, write the file, then store the sound and show the outcome.
// The two callbacks share the copy and the write result through shared pointers, since both may
// run after this function has returned.
void PlayerSection::keepSound() {
    // The sound as it is at the press; its file is written off the window,
    // and the sound joins the library once it is there.
    auto keep = std::make_shared<app::Lyrane::SoundToKeep>(ctx->core->app->soundToKeep());
    // Starts out without success or error. The completion callback depends on that to tell a write
    // that never ran from one that failed.
    auto written = std::make_shared<files::KeepResult>();
    // Known by the file it writes, so that only a KEEP of the same file
    // replaces one whose write has not begun.
    const juce::File target = juce::File(utf8(keep->folder)).getChildFile(utf8(files::presetFileName(keep->named)));
    writeFileAction(
        *ctx, target,
        [keep, written]() -> std::optional<std::string> {
            *written = app::Lyrane::writeKeptSound(*keep);
            // An empty optional means success to writeFileAction; otherwise the error text is
            // handed on as the trouble.
            if (written->ok) return std::nullopt;
            return written->error;
        },
        [self = juce::Component::SafePointer<PlayerSection>(this), keep,
         written](const std::optional<std::string>& trouble) {
            // Not written and nothing wrong: a later KEEP of the same name
            // replaced this one's write before it began, and stores its own.
            if (self == nullptr || (!trouble && !written->ok)) return;
            // After a good write the note reports the result of storing, which replaces the
            // write's own result; after a failed write nothing is stored and the write's error is
            // shown.
            const files::KeepResult result =
                written->ok
                    ? actUnlocked(*self->ctx, [&keep](app::Lyrane& model) { return model.storeKeptSound(keep->sound); })
                    : *written;
            const juce::String text = keepNoteText(result);
            if (self->keepNote.getText() != text) self->keepNote.setText(text, juce::dontSendNotification);
        });
}

// Runs repeatedly, so it compares before repainting. The dirty flag is only passed on to
// soundWatch, which decides whether the sound name gets its " *" mark.
void PlayerSection::refresh(const app::Lyrane& model, bool dirty) {
    const int active = model.activeSlot;
    const app::Slot& slot = model.slots[static_cast<size_t>(active)];
    const juce::String slotCandidate = gui::slotLine(active, slot.role);
    const juce::String soundCandidate =
        juce::String(slot.sound.name) + (soundWatch.changed(model, active, dirty, *ctx->hooks) ? " *" : "");
    if (slotCandidate != slotLine || soundCandidate != soundLine) {
        slotLine = slotCandidate;
        soundLine = soundCandidate;
        repaint();
    }

    // No notification is sent, as one would fire onClick and write the shown state back to the
    // model as if the user had clicked.
    arp.setToggleState(model.previewMode == model::kPreviewArp, juce::dontSendNotification);
    melody.setToggleState(model.previewMode == model::kPreviewMelody, juce::dontSendNotification);
    chord.setToggleState(model.previewMode == model::kPreviewChord, juce::dontSendNotification);
    simple.setToggleState(!model.previewMusical, juce::dontSendNotification);
    musical.setToggleState(model.previewMusical, juce::dontSendNotification);

    // The octave is painted text, not a child component, so a new value needs a repaint of its
    // own.
    const juce::String octave = octaveText(model.previewOctave);
    if (octave != shownOctave) {
        shownOctave = octave;
        repaint();
    }
    // At -2 only OCT + works, at 3 only OCT -; in between both are enabled.
    octDown.setEnabled(model.previewOctave > kLowestOctave);
    octUp.setEnabled(model.previewOctave < kHighestOctave);
}

void PlayerSection::paint(juce::Graphics& g) {
    g.setColour(juce::Colour(kSlotLineColour));
    g.setFont(makeFont(9.0f, true));
    g.drawText(slotLine, kSlotLineArea, juce::Justification::centredLeft, true);
    g.setColour(juce::Colour(kSoundLineColour));
    g.setFont(makeFont(20.0f, true));
    // A long name is squeezed on its single line down to 60 percent of its width before it is cut
    // short.
    g.drawFittedText(soundLine, kSoundLineArea, juce::Justification::centred, 1, kSoundLineMinScale);

    // The caption and value are placed from the button bounds, so they follow whatever resized
    // sets. The value fills the gap between the buttons: one ends 36 pixels left of SIMPLE, the
    // other begins 18 left of it, leaving 18.
    const juce::Rectangle<int> both = octDown.getBounds().getUnion(octUp.getBounds());
    g.setColour(juce::Colour(kOctColour));
    g.setFont(makeFont(7.5f, true));
    g.drawText("OCT", both.getX(), both.getY() - 11, both.getWidth(), 10, juce::Justification::centred, true);
    g.setFont(makeFont(9.5f, true));
    g.drawText(shownOctave, octDown.getRight(), both.getY(), octUp.getX() - octDown.getRight(), both.getHeight(),
               juce::Justification::centred, true);
}

// The picture buttons must be placed first, because the note hangs under KEEP and the octave
// buttons line up with SIMPLE, both read from bounds set in the loop.
void PlayerSection::resized() {
    const std::pair<Btn*, juce::Point<float>> places[] = {{&arp, kArpAt},         {&melody, kMelodyAt},
                                                          {&chord, kChordAt},     {&simple, kSimpleAt},
                                                          {&musical, kMusicalAt}, {&keep, kKeepAt}};
    for (const auto& [button, at] : places) placePic(*button, at, kPlayerPicOrigin);
    const juce::Rectangle<int> k = keep.getBounds();
    // Widened by 30 pixels on both sides of the button, as the note's text can be longer than the
    // button is wide.
    keepNote.setBounds(k.getX() - kKeepNoteSpread, k.getBottom() + 2, k.getWidth() + 2 * kKeepNoteSpread,
                       kKeepNoteHeight);
    const juce::Rectangle<int> s = simple.getBounds();
    // The 7 is half of kOctButtonSize, which centres the octave buttons on SIMPLE's height; change
    // the two together.
    const int y = s.getY() + s.getHeight() / 2 - 7;
    octDown.setBounds(s.getX() - kOctDownLeft, y, kOctButtonSize, kOctButtonSize);
    octUp.setBounds(s.getX() - kOctUpLeft, y, kOctButtonSize, kOctButtonSize);
}

}  // namespace lr8::gui
