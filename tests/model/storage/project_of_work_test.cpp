#include "model/storage/project_of_work.h"

#include <gtest/gtest.h>

namespace lr8::model {
namespace {

// What a copy says of its project travels as text beside the work: a save
// under way with it, to the bit of its digest; a text that is not whole
// says nothing, so that the start never names a file on half a word.
TEST(ProjectOfWork, ASaveUnderWayTravelsWithTheProjectAndHalfATextSaysNothing) {
    const ProjectOfWork plain{"/songs/a.lyrane", true, std::nullopt};
    const ProjectOfWork saving{"/songs/a.lyrane", false, SaveUnderWay{"/songs/b \"2\".lyrane", ~0ULL - 6, true}};
    const ProjectOfWork untitledSaving{"", false, SaveUnderWay{"/songs/first.lyrane", 0, false}};
    for (const ProjectOfWork& project : {plain, saving, untitledSaving}) {
        SCOPED_TRACE(projectOfWorkText(project));
        EXPECT_EQ(projectOfWorkFrom(projectOfWorkText(project)), project);
    }
    EXPECT_EQ(projectOfWorkFrom(R"({"file":"/a.lyrane","saved":true})"), (ProjectOfWork{"/a.lyrane", true}))
        << "a copy written before saves were named";
    for (const char* broken : {R"({"file":"/a","saved":true,"savingFile":"/b"})",
                               R"({"file":"/a","saved":true,"savingFile":"/b","savingDigest":"12","savingSaved":true})",
                               R"({"file":"/a","saved":true,"savingFile":"/b","savingDigest":"000000000000000g",)"
                               R"("savingSaved":true})",
                               R"({"file":"/a","saved":true,"savingFile":7,"savingDigest":"0000000000000001",)"
                               R"("savingSaved":true})"}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(projectOfWorkFrom(broken), std::nullopt);
    }
    EXPECT_NE(bytesDigest("{\"a\":1}"), bytesDigest("{\"a\":2}"));
    EXPECT_NE(bytesDigest(std::string("ab\0", 3)), bytesDigest("ab"));
}

}  // namespace
}  // namespace lr8::model
