/*
 * Checks the picture lookup from both sides: ids without a picture yield one shared pair of null
 * images, and each listed entry decodes to the size and alternate its table row states.
 */
#include "gui/look/pictures/picture_table.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(PictureTable, IdsOutsideOneToTwentyEightShareOneNullPair) {
    for (int id : {0, 29, -1, 1000}) {
        const PicturePair& pair = pictureTable(id);
        EXPECT_FALSE(pair.normal.isValid()) << id;
        EXPECT_FALSE(pair.alternate.isValid()) << id;
        EXPECT_EQ(&pair, &pictureTable(0));
    }
}

TEST(PictureTable, EveryPictureDecodesAtItsStatedSizeWithAnAlternateExactlyWhereListed) {
    // Counts the listed pictures that decode. None at all means a build without the artwork and
    // skips the test, while a single one is enough to demand the whole list.
    int present = 0;
    for (const PictureEntry& entry : pictureEntries) present += pictureTable(entry.id).normal.isValid() ? 1 : 0;
    if (present == 0) GTEST_SKIP() << "the button pictures are not embedded in this build";

    for (const PictureEntry& entry : pictureEntries) {
        const PicturePair& pair = pictureTable(entry.id);
        ASSERT_TRUE(pair.normal.isValid()) << entry.normal;
        EXPECT_EQ(pair.normal.getWidth(), entry.width) << entry.normal;
        EXPECT_EQ(pair.normal.getHeight(), entry.height) << entry.normal;
        EXPECT_EQ(pair.alternate.isValid(), entry.alternate != nullptr) << entry.id;
        if (entry.alternate == nullptr) continue;
        EXPECT_EQ(pair.alternate.getWidth(), entry.width) << entry.alternate;
        EXPECT_EQ(pair.alternate.getHeight(), entry.height) << entry.alternate;
    }
}

}  // namespace
}  // namespace lr8::gui
