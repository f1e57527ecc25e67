#include "selftest/steps/sequencer/twist_step_support.h"

#include <gtest/gtest.h>

#include "support/headless_lyrane.h"

namespace lr8::gui::steps {
namespace {

// The texts the TWIST IT steps compare: the notes text in the shortest number
// form, and ORIGINAL's text moved by an edit of ORIGINAL but not by a
// transform of the CAPTURED copy.
TEST(TwistStepSupport, NotesTextAndOriginalTextFollowWhatChanged) {
    test::HeadlessLyrane session;
    app::Lyrane& model = *session.app;
    model.addNote(0, 1, model::Note{2, 1, 51, 1});
    model.addNote(0, 1, model::Note{4.5, 0.25, 54, 0.8});
    EXPECT_EQ(currentNotesText(model), "2/1/51/1 4.5/0.25/54/0.8 ");
    EXPECT_EQ(currentPatternText(model), originalPatternText(model)) << "ORIGINAL is the pattern in view";

    const std::string before = originalPatternText(model);
    model.toggleTwistPanel();  // captures and shows CAPTURED
    ASSERT_TRUE(model.isCapturedView());
    model.cutNotes(2);
    EXPECT_NE(currentPatternText(model), before) << "the copy was cut";
    EXPECT_EQ(originalPatternText(model), before) << "ORIGINAL stays as it was";

    model.addNote(0, 1, model::Note{8, 1, 57, 1});
    EXPECT_NE(originalPatternText(model), before);
}

}  // namespace
}  // namespace lr8::gui::steps
