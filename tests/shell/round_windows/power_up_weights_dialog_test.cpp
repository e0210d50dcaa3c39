// The power-up weights dialog: one row per power-up with its weight and
// share, the good, neutral and bad summary, rounds whose weights are all 0
// or that forbid a karma, and fields that cannot be changed.
#include "shell/round_windows/power_up_weights_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "tests/shell/players/screens_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"

namespace screentest {
namespace {

// Round writes a layout file, reloads the round catalog and computes the weights; OpenDialog shows
// the result, and Rows flattens it to strings. The weights start from the five power-up files of
// the base fixture, less the ones a round disallows.
class PowerUpWeightsTest : public ScreensTest {
 protected:
  // A round with the "Disallowed Power-Ups" named, its weights computed as
  // building the playfield does.
  CBrickLayout* Round(const char* name, const std::vector<const char*>& disallowed) {
    std::string text = "CBrickLayout\r\n{\r\n\tDisallowed Power-Ups=Array\r\n\t{\r\n";
    // Power-ups are named here without their folder, "Big Ball" for instance, although the
    // dialog's rows show "Power Ups/Big Ball".
    for (const char* powerUp : disallowed) text += std::string("\t\tDisallowed=") + powerUp + "\r\n";
    text += "\t}\r\n}\r\n";
    Data(std::string("Resources/Rounds/") + name + ".Vantorel", text);
    // SetUp filled this catalog before the file above existed, so it is emptied and read again. A
    // layout from an earlier call must not be used after this.
    GetBrickLayoutList().DeleteAllItems();
    GetBrickLayoutList().Setup("Rounds", "Resources", 0);
    const int32_t index = GetBrickLayoutList().VirtualArray_Find((std::string("Rounds/") + name).c_str());
    EXPECT_GE(index, 0);
    CBrickLayout* layout = GetBrickLayoutList().GetItem(index);
    layout->ComputePowerUpWeights();
    return layout;
  }
  CPowerUpWeightsDialog* OpenDialog(CBrickLayout* layout) {
    auto* dialog = Open(new CPowerUpWeightsDialog(Root(), layout));
    Draw();
    return dialog;
  }
  // One string per row, such as "Power Ups/Big Ball 30 33%": name, weight and share with blanks
  // between.
  static std::vector<std::string> Rows(CPowerUpWeightsDialog* dialog) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < dialog->GetRowCount(); ++i)
      rows.push_back(std::string(dialog->GetNameLabel(i)->GetText()) + " " + dialog->GetWeightField(i)->GetText() +
                     " " + dialog->GetShareLabel(i)->GetText());
    return rows;
  }
};

TEST_F(PowerUpWeightsTest, EachPowerUpShowsItsWeightAndShare) {
  CPowerUpWeightsDialog* dialog = OpenDialog(Round("Open", {}));
  EXPECT_STREQ(dialog->GetText(), "Power Up Weights");
  // Shares of the weights of items 1 to 4 (90); item 0 never drops but
  // counts like the others.
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Power Ups/!None 10 11%", "Power Ups/Big Ball 30 33%",
                                                    "Power Ups/Fast Ball 20 22%", "Power Ups/Multi Ball 10 11%",
                                                    "Power Ups/Shrink 30 33%"}));
  // Good is 30 + 10 of 90, or 44%, and bad is 20 + 30 of 90, 55.6 rounded to 56%. The bad share is
  // taken from the summed weights; adding the rounded rows, 22 and 33, would give 55.
  EXPECT_STREQ(dialog->GetSummary()->GetText(), "Good 44% - 11% - 56% Bad");
  for (int32_t i = 1; i < dialog->GetRowCount(); ++i) {
    EXPECT_EQ(dialog->GetNameLabel(i)->GetWidth(), dialog->GetNameLabel(0)->GetWidth()) << "as wide as the widest";
    EXPECT_EQ(dialog->GetNameLabel(i)->GetRect().left, dialog->GetNameLabel(0)->GetRect().left);
    // Right minus 1 with "greater than" lets the field begin exactly at the label's right edge but
    // not overlap it.
    EXPECT_GT(dialog->GetWeightField(i)->GetRect().left, dialog->GetNameLabel(i)->GetRect().right - 1);
  }
  EXPECT_EQ(dialog->GetDefaultButton(), dialog->GetCloseButton());
  EXPECT_EQ(dialog->GetCancelButton(), dialog->GetCloseButton());
}

// With all five disallowed the total is 0, the case in which a share would divide by zero. Each
// share has to read 0%, and the weight fields are disabled.
TEST_F(PowerUpWeightsTest, ARoundWithoutWeightsShowsZeroEverywhere) {
  CPowerUpWeightsDialog* dialog =
      OpenDialog(Round("Closed", {"!None", "Big Ball", "Fast Ball", "Multi Ball", "Shrink"}));
  EXPECT_EQ(Rows(dialog),
            (std::vector<std::string>{"Power Ups/!None 0 0%", "Power Ups/Big Ball 0 0%", "Power Ups/Fast Ball 0 0%",
                                      "Power Ups/Multi Ball 0 0%", "Power Ups/Shrink 0 0%"}));
  EXPECT_STREQ(dialog->GetSummary()->GetText(), "Good 0% - 0% - 0% Bad");
  for (int32_t i = 0; i < dialog->GetRowCount(); ++i) EXPECT_FALSE(dialog->GetWeightField(i)->IsEnabled()) << i;
}

// Items 1 to 4 keep 20 + 30 = 50, so the shares are 40% and 60%, and bad is 100%. "!None" is
// measured against the same 50 without being part of it, 10 of 50 or 20%, which is why the summary
// adds up to 120%.
TEST_F(PowerUpWeightsTest, ForbiddingTheGoodOnesLeavesNoGoodShare) {
  CPowerUpWeightsDialog* dialog = OpenDialog(Round("Hard", {"Big Ball", "Multi Ball"}));
  EXPECT_EQ(Rows(dialog),
            (std::vector<std::string>{"Power Ups/!None 10 20%", "Power Ups/Big Ball 0 0%", "Power Ups/Fast Ball 20 40%",
                                      "Power Ups/Multi Ball 0 0%", "Power Ups/Shrink 30 60%"}));
  EXPECT_STREQ(dialog->GetSummary()->GetText(), "Good 0% - 20% - 100% Bad");
}

TEST_F(PowerUpWeightsTest, TheFieldsCannotBeChanged) {
  CBrickLayout* layout = Round("Open", {});
  CPowerUpWeightsDialog* dialog = OpenDialog(layout);
  // Index 2 is "Fast Ball", whose weight is 20. Typing and the up button are both tried, as they
  // are separate ways to change the number.
  CJNumberEdit* field = dialog->GetWeightField(2);
  Click(field->GetEditBox());
  TypeText("99");
  Click(field->GetUpButton());
  EXPECT_STREQ(field->GetText(), "20");
  EXPECT_EQ(layout->GetPowerUpWeight(2), 20);
  // Refreshing the texts once more shows that the typed 99 was not kept somewhere to surface
  // later.
  dialog->UpdateTexts(true);
  EXPECT_EQ(Rows(dialog)[2], "Power Ups/Fast Ball 20 22%");
}

}  // namespace
}  // namespace screentest
