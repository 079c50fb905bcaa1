// The fill as the user sees and steers it: the marks on the fields it wrote, "Fill This Page"
// and "Undo Fill" in the page's context menu. A real WebKitGTK view with the program's web process
// extension, under Xvfb, on pages that the test serves from 127.0.0.1; the context menu, the
// pointer and the keyboard are the real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <webkit2/webkit2.h>

#include "autofill/json_text.h"
#include "autofill/page_fill.h"
#include "browser/web_browser.h"
#include "tests/support/browser_page_harness.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/real_input.h"

namespace pelterra::autofill {
namespace {

using items::Field;
using items::InfoItem;
using test_support::RunUntil;

// Gives each field a text that tells both item and field apart: ItemNamed("first") puts "first
// field 1" into the field whose enum value is 0. A wrong match or a value left over from another
// item then shows in the compared text.
InfoItem ItemNamed(const std::string& name) {
  InfoItem item;
  for (items::Field field : items::kFields) {
    item[field] = name + " field " + std::to_string(static_cast<int>(field) + 1);
  }
  item[Field::kContactEmail] = name + "@example.org";
  return item;
}

// A test serves its pages with AddPage, changes active_item_ if it needs other values, then calls
// Load, whose fill run writes the item. The checks read the page through scripts in Evaluate or
// through the painted pixels. The helpers that use ASSERT return void, as GoogleTest demands, and
// a failed ASSERT ends the helper, not the test that called it.
class PageFillMarksXvfbTest : public ::testing::Test, protected test_support::BrowserPageHarness {
 protected:
  // Loads the page at `path`; the load's own fill run has ended when `filled` holds.
  void Load(const std::string& path, const std::string& filled) {
    // Taken before Navigate, so that the end of an earlier load cannot pass for this one.
    // Comparing with the old count also lets a test load several pages in turn.
    const int before = document_completes;
    browser().Navigate(Url(path));
    ASSERT_TRUE(RunUntil([&] { return document_completes > before; })) << path;
    // `filled` is a JavaScript expression, asked again until it holds. String() turns its boolean
    // into the text "true", the form in which the answer is compared.
    ASSERT_TRUE(RunUntil([&] { return Evaluate("return String(" + filled + ")") == "true"; }))
        << filled;
  }

  // The selector lands between single quotes in the script, so it must hold none itself:
  // [name=email] works as it is. A script without an answer gives "?", which keeps it apart from
  // an empty field.
  std::string Value(const std::string& selector) {
    return Evaluate("return document.querySelector('" + selector + "').value").value_or("?");
  }

  // Asks for the engine's own autofilled state, which text areas do not have; their marks are
  // checked with Background or MarkedShare.
  bool Marked(const std::string& selector) {
    return Evaluate("return String(document.querySelector('" + selector +
                    "').matches(':autofill'))") == "true";
  }

  // The colours the field is drawn in: background and text.
  std::string Background(const std::string& selector) {
    // The computed style counts whatever sheet the colours come from, and not just the page's own.
    // Both colours go into one string, so two fields compare equal only when background and text
    // both agree.
    return Evaluate("const style = getComputedStyle(document.querySelector('" + selector +
                    "')); return style.backgroundColor + ' ' + style.color")
        .value_or("?");
  }

  // The middle of the element that `selector` finds, in the view's pixels.
  std::pair<int, int> Middle(const std::string& selector) {
    // The numbers travel as strings because the parser reads an array of strings, and rounded
    // because std::stoi stops at a decimal point. A field with left 10 and width 101 has its
    // middle at 60.5, which becomes "61". The rectangle is relative to the visible part of the
    // page, so scrolling needs no correction.
    const auto json = Evaluate("const r = document.querySelector('" + selector +
                               "').getBoundingClientRect(); return JSON.stringify(["
                               "String(Math.round(r.left + r.width / 2)),"
                               "String(Math.round(r.top + r.height / 2))])");
    const auto xy = json ? ParseJsonStringArray(*json) : std::nullopt;
    // Without exactly two strings in the answer, the result is the view's top left corner.
    if (!xy || xy->size() != 2) return {0, 0};
    return {std::stoi((*xy)[0]), std::stoi((*xy)[1])};
  }

  // Clicks into the field that `selector` finds and types `text` at its end, as the user does;
  // returns once the field holds it.
  void TypeInto(const std::string& selector, const std::string& text) {
    const auto [x, y] = Middle(selector);
    ASSERT_TRUE(test_support::ClickAt(browser().widget(), x, y));
    // Keys go to whatever has the focus, so typing waits until the click has given it to this
    // field.
    ASSERT_TRUE(RunUntil([&] {
      return Evaluate("return String(document.activeElement === document.querySelector('" +
                      selector + "'))") == "true";
    }));
    const std::string typed = Value(selector) + text;
    // The click puts the caret near the middle of the field. Ctrl+End takes it behind the last
    // character, in a text area behind the last line too.
    ASSERT_TRUE(test_support::PressRealKeys("ctrl+End"));
    ASSERT_TRUE(test_support::TypeText(text));
    ASSERT_TRUE(RunUntil([&] { return Value(selector) == typed; })) << selector;
  }

  // Right-clicks the element that `selector` finds and chooses `label` in the context menu.
  void Choose(const std::string& selector, const std::string& label) {
    const auto [x, y] = Middle(selector);
    // Button 3 is the right mouse button.
    ASSERT_TRUE(test_support::ClickAt(browser().widget(), x, y, 3));
    Gtk::Menu* menu = test_support::WaitForPopupMenu();
    ASSERT_NE(menu, nullptr) << "no context menu on " << selector;
    for (const auto& item : test_support::ItemsOf(*menu)) {
      if (item.label != label) continue;
      // An item that is there but greyed out fails here, apart from the failure below for an item
      // that is missing.
      ASSERT_TRUE(item.sensitive) << label;
      ASSERT_TRUE(test_support::ClickAt(*item.item, item.item->get_allocated_width() / 2,
                                        item.item->get_allocated_height() / 2));
      // Returns once the menu is gone, so that the next click or key reaches the page and not the
      // menu.
      ASSERT_TRUE(RunUntil([] { return test_support::ShownPopupMenu() == nullptr; }));
      return;
    }
    // Closed before FAIL, which returns at once; an open menu would keep taking the input of what
    // follows.
    test_support::CloseMenu(*menu);
    FAIL() << "no \"" << label << "\" in the context menu";
  }

  // The share of the pixels inside the border of the field that `selector` finds, as the view
  // shows them now, that are drawn in the marks' colour.
  double MarkedShare(const std::string& selector) {
    // The order of the edges in the script, left, top, right, bottom, is the order in which the
    // indices 0 to 3 are used below.
    const auto json = Evaluate("const r = document.querySelector('" + selector +
                               "').getBoundingClientRect(); return JSON.stringify([r.left, r.top,"
                               " r.right, r.bottom].map(v => String(Math.round(v))))");
    const auto box = json ? ParseJsonStringArray(*json) : std::nullopt;
    // -1 means that nothing was measured. It differs from 0, no pixel in the marks' colour, so a
    // check for exactly 0.0 fails when there is no picture.
    if (!box || box->size() != 4) return -1;
    cairo_surface_t* shot = Snapshot();
    if (shot == nullptr) return -1;
    const unsigned char* data = cairo_image_surface_get_data(shot);
    // A row in memory may be longer than its pixels need, so rows are found by the stride and not
    // by width times four.
    const int stride = cairo_image_surface_get_stride(shot);
    // Inside the border and its rounded corners, and in sight.
    constexpr int kInside = 4;
    // Cut to the picture's edges, so that no read leaves its memory when part of the field is out
    // of sight. A field from 8 to 158 is measured from 12 up to, not including, 154: 142 columns.
    const int left = std::max(std::stoi((*box)[0]) + kInside, 0);
    const int top = std::max(std::stoi((*box)[1]) + kInside, 0);
    const int right = std::min(std::stoi((*box)[2]) - kInside, cairo_image_surface_get_width(shot));
    const int bottom =
        std::min(std::stoi((*box)[3]) - kInside, cairo_image_surface_get_height(shot));
    int pixels = 0, marked = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const auto* pixel = data + y * stride + x * 4;  // B, G, R, A in memory
        // Allows a difference of 6 in each channel: blue, wanted at 189, may lie from 183 to 195.
        // Pixels of the text itself fall outside, which is why the tests ask for more than half of
        // the field and not for all of it.
        const auto near = [](int value, int wanted) { return std::abs(value - wanted) <= 6; };
        ++pixels;
        if (near(pixel[2], 0xfa) && near(pixel[1], 0xff) && near(pixel[0], 0xbd)) ++marked;
      }
    }
    // Snapshot handed the surface over to this method. `data` points into it and is dead from here
    // on.
    cairo_surface_destroy(shot);
    // No pixel is left when the field is 8 pixels wide or high or less, or lies out of sight; that
    // also counts as not measured, and avoids dividing by zero.
    return pixels == 0 ? -1 : static_cast<double>(marked) / pixels;
  }

  // What the view shows, as the web process painted it, or null.
  cairo_surface_t* Snapshot() {
    // Shared with the answer, which may come after the wait gave up.
    struct Shot {
      bool done = false;
      cairo_surface_t* surface = nullptr;
    };
    // The callback takes one untyped pointer, so a shared_ptr on the heap carries its share of the
    // state. `waited` is the second share: whichever side ends first, the other still has a live
    // Shot.
    auto* shot = new std::shared_ptr<Shot>(std::make_shared<Shot>());
    const std::shared_ptr<Shot> waited = *shot;
    webkit_web_view_get_snapshot(
        WEBKIT_WEB_VIEW(browser().view().gobj()), WEBKIT_SNAPSHOT_REGION_VISIBLE,
        WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          // Takes the heap shared_ptr back and deletes it when the callback ends, on success and
          // on failure alike.
          std::unique_ptr<std::shared_ptr<Shot>> taken(static_cast<std::shared_ptr<Shot>*>(data));
          (*taken)->surface =
              webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
          (*taken)->done = true;
        },
        shot);
    if (!RunUntil([&] { return waited->done; })) return nullptr;
    // Finishes any pending drawing, since the caller reads the surface's memory directly.
    if (waited->surface != nullptr) cairo_surface_flush(waited->surface);
    // Leaves null in the shared state, so that the caller is the one owner and must destroy the
    // surface.
    return std::exchange(waited->surface, nullptr);
  }

  // Declared before filler_, whose initializer uses it. The filler follows later changes to this
  // item: tests assign to it and expect the next fill to write the new values.
  InfoItem active_item_ = ItemNamed("first");
  std::unique_ptr<PageFiller> filler_ = FillAsTheWindowDoes(active_item_);
};

TEST_F(PageFillMarksXvfbTest, WrittenFieldsAreMarkedAsTheEngineMarksItsAutofill) {
  AddPage("/form.html", R"(<!DOCTYPE html><body><form>
<input name="email"> <input type="search" name="keywords"> <input type="password" name="password">
<input name="budget" value="100"> <input type="hidden" name="site_key">
<input type="range" name="zip_range"> <input type="color" name="company_colour">
<textarea name="description"></textarea> <textarea name="notes"></textarea>
</form></body>)");

  // This text area starts empty, so any value in it shows that the fill has reached it.
  Load("/form.html", "document.querySelector('[name=description]').value !== ''");

  for (const char* written : {"[name=email]", "[name=keywords]", "[name=password]"}) {
    EXPECT_TRUE(Marked(written)) << written;
  }
  // Fields that show no text to edit keep their look.
  for (const char* unmarked :
       {"[name=budget]", "[name=site_key]", "[name=zip_range]", "[name=company_colour]"}) {
    // Unmarked does not mean unwritten: the undo test below shows that a hidden site_key does
    // receive a value.
    EXPECT_FALSE(Marked(unmarked)) << unmarked;
  }
  // Text areas, which have no autofilled state of the engine's, wear its colours.
  const std::string autofill_colour = Background("[name=email]");
  // Guards the comparisons below: if marked and unmarked inputs looked alike, equal colours would
  // prove nothing.
  EXPECT_NE(autofill_colour, Background("[name=budget]"));
  // Waits, because a text area's colours come from a style sheet that may arrive after its value.
  EXPECT_TRUE(RunUntil([&] { return Background("[name=description]") == autofill_colour; }));
  EXPECT_NE(Background("[name=notes]"), autofill_colour);
}

// The marks show where the user looks: in the pixels of every kind of field that shows text, in a
// light and in a dark theme, whether the theme or the page draws the field.
TEST_F(PageFillMarksXvfbTest, TheMarksShowInThePixelsOfEveryFieldThatShowsText) {
  // The color-scheme line lets the engine draw its own controls dark. The company field brings its
  // own colours, which the mark has to win over, and budget stays unmarked for comparison.
  AddPage("/form.html", R"(<!DOCTYPE html><meta name="color-scheme" content="light dark">
<body><form>
<input name="title"> <input type="email" name="email"> <input type="search" name="keywords">
<input type="password" name="password"> <input type="tel" name="phone"> <input type="url" name="url">
<input name="company" style="border: 1px solid blue; background: white; color: blue">
<textarea name="description"></textarea> <input name="budget">
</form></body>)");
  const std::vector<std::string> written = {"[name=title]",    "[name=email]",   "[name=keywords]",
                                            "[name=password]", "[name=phone]",   "[name=url]",
                                            "[name=company]",  "[name=description]"};
  // The proxy writes through to the settings shared by the whole process, hence the reset to light
  // after the loop.
  Glib::PropertyProxy<bool> dark =
      Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme();
  for (const bool in_dark : {false, true}) {
    SCOPED_TRACE(in_dark ? "dark theme" : "light theme");
    dark = in_dark;
    Load("/form.html", "document.querySelector('[name=description]').value !== ''");
    // Makes sure that the theme has reached the page; otherwise the dark round could measure the
    // light look a second time.
    ASSERT_EQ(Evaluate("return String(matchMedia('(prefers-color-scheme: dark)').matches)"),
              in_dark ? "true" : "false");
    // The sheet of the text area's mark comes a moment after the fill.
    ASSERT_TRUE(RunUntil([&] { return MarkedShare("[name=description]") > 0.5; }));
    for (const std::string& field : written) EXPECT_GT(MarkedShare(field), 0.5) << field;
    EXPECT_EQ(MarkedShare("[name=budget]"), 0.0);
  }
  dark = false;
}

// A value with a NUL in it reaches the field whole, and marking the field leaves it whole.
TEST_F(PageFillMarksXvfbTest, AValueWithANulIsWrittenAndMarkedWhole) {
  AddPage("/form.html", "<!DOCTYPE html><body><form><input name=title></form></body>");
  // The length is needed, as a plain literal would end at the NUL: 6 characters, the NUL and 5
  // more make 12. Set before Load, whose fill run writes it.
  active_item_[Field::kTitle] = std::string("before\0after", 12);

  Load("/form.html", "document.querySelector('[name=title]').value !== ''");

  EXPECT_EQ(Evaluate("return JSON.stringify(document.querySelector('[name=title]').value)"),
            "\"before\\u0000after\"");
  EXPECT_TRUE(Marked("[name=title]"));
}

// Two inputs and two text areas: one of each is edited and must lose its mark, the other is left
// alone and must keep it.
TEST_F(PageFillMarksXvfbTest, TypingIntoAMarkedFieldClearsItsMark) {
  AddPage("/form.html", R"(<!DOCTYPE html><body><form>
<input name="email"> <input name="title"><br>
<textarea name="description"></textarea> <textarea name="keywords"></textarea>
</form></body>)");
  Load("/form.html", "document.querySelector('[name=keywords]').value !== ''");
  // Read while the email field is still marked; after the typing it no longer shows this colour.
  const std::string autofill_colour = Background("[name=email]");
  ASSERT_TRUE(RunUntil([&] { return Background("[name=description]") == autofill_colour; }));

  TypeInto("[name=email]", "x");
  TypeInto("[name=description]", "y");

  EXPECT_TRUE(RunUntil([&] { return !Marked("[name=email]"); }));
  EXPECT_EQ(Value("[name=email]"), active_item_[Field::kContactEmail] + "x");
  EXPECT_TRUE(RunUntil([&] { return Background("[name=description]") != autofill_colour; }));
  EXPECT_TRUE(Marked("[name=title]"));
  EXPECT_EQ(Background("[name=keywords]"), autofill_colour);
}

TEST_F(PageFillMarksXvfbTest, ATextAreasMarkStaysWithItWhenThePageChangesShape) {
  AddPage("/form.html", R"(<!DOCTYPE html><body><div id="top"></div><form>
<input name="email"> <textarea name="notes"></textarea> <textarea name="description"></textarea>
</form></body>)");
  Load("/form.html", "document.querySelector('[name=description]').value !== ''");
  const std::string autofill_colour = Background("[name=email]");
  ASSERT_TRUE(RunUntil([&] { return Background("[name=description]") == autofill_colour; }));
  ASSERT_NE(Background("[name=notes]"), autofill_colour);

  // The page puts an element before both text areas, and in front of them a field of the same
  // name as the marked one, which the fill never wrote.
  Evaluate(
      "document.body.prepend(document.createElement('p'));"
      "const added = document.createElement('textarea');"
      "added.name = 'description';"
      "document.querySelector('form').prepend(added)");

  // By position, because [name=description] now finds the added field first. The text areas were
  // notes, description and are now added, notes, description: a mark tied to "the second text
  // area" would move to notes, and one tied to the name would also colour the added field.
  const std::string marked = "form > :last-child";
  const std::string added = "form > textarea:first-child";
  EXPECT_TRUE(RunUntil([&] { return Background(added) != autofill_colour; }));
  EXPECT_EQ(Background(marked), autofill_colour);
  EXPECT_NE(Background("[name=notes]"), autofill_colour);
}

TEST_F(PageFillMarksXvfbTest, AFormThePageAddsAfterItsLoadIsFilledByFillThisPage) {
  // The page builds its second form once the first one has been filled.
  AddPage("/steps.html", R"(<!DOCTYPE html><body><form><input name="title"></form>
<script>
  document.querySelector('[name=title]').addEventListener('change', () => setTimeout(() => {
    const form = document.createElement('form');
    form.id = 'later';
    form.innerHTML = '<input name="email"> <textarea name="description"></textarea>';
    document.body.append(form);
  }, 0), {once: true});
</script></body>)");
  // The fill's change event on the title starts the page's timer, so the second form appears after
  // that field was written. The listener runs once, so a later fill cannot add a third form.
  Load("/steps.html", "document.getElementById('later') !== null");
  // Still empty, so the values found further down come from the menu command and not from the
  // load's run.
  EXPECT_EQ(Value("#later [name=email]"), "");
  EXPECT_EQ(Value("#later [name=description]"), "");

  Choose("#later [name=email]", "Fill This Page");

  EXPECT_TRUE(RunUntil([&] { return Value("#later [name=email]") != ""; }));
  EXPECT_EQ(Value("#later [name=email]"), active_item_[Field::kContactEmail]);
  EXPECT_EQ(Value("#later [name=description]"), active_item_[Field::kDescription]);
  EXPECT_EQ(Value("[name=title]"), active_item_[Field::kTitle]);
  EXPECT_TRUE(Marked("#later [name=email]"));
}

TEST_F(PageFillMarksXvfbTest, FillThisPageWritesTheItemActivatedSince) {
  AddPage("/form.html", R"(<!DOCTYPE html><body><form>
<input name="email"> <textarea name="description"></textarea>
</form><p style="height: 300px">Submit your program</p></body>)");
  Load("/form.html", "document.querySelector('[name=description]').value !== ''");
  ASSERT_EQ(Value("[name=email]"), ItemNamed("first")[Field::kContactEmail]);

  active_item_ = ItemNamed("second");  // as item activation does, slot by slot
  // Opened on a paragraph: the command is offered away from form fields too, and fills the whole
  // page.
  Choose("p", "Fill This Page");

  EXPECT_TRUE(RunUntil([&] { return Value("[name=email]") == active_item_[Field::kContactEmail]; }));
  EXPECT_EQ(Value("[name=description]"), active_item_[Field::kDescription]);
}

TEST_F(PageFillMarksXvfbTest, UndoFillPutsBackWhatTheRunChangedUnlessTheUserEditedIt) {
  AddPage("/form.html", R"(<!DOCTYPE html><body><form>
<input type="hidden" name="site_key" value="k-1138">
<label><input type="checkbox" name="newsletter_mail" value="yes"> News</label>
<input type="search" name="search_title" value="widgets">
<input name="email" value="before@example.org"> <textarea name="description">As it was</textarea>
<input name="company" value="Kept AB">
</form><p style="height: 300px">Submit your program</p>
<script>
  const seen = [];
  for (const type of ['input', 'change']) {
    document.addEventListener(type, event => {
      seen.push(event.type + ' ' + event.target.name + '=' + event.target.value);
      document.body.dataset.seen = JSON.stringify(seen);
    });
  }
</script></body>)");
  // The fill and the page agree on this value, so the run changes nothing here and the undo must
  // leave the field alone.
  active_item_[Field::kCompanyName] = "Kept AB";  // a value the field holds already
  Load("/form.html", "document.querySelector('[name=description]').value !== 'As it was'");
  ASSERT_EQ(Value("[name=site_key]"), active_item_[Field::kKeywords]);
  // Waited for separately, since the filler in this process may learn of the run later than the
  // page shows its values.
  ASSERT_TRUE(RunUntil([&] { return filler_->CanUndo(); }));
  // The user ticks the check box, which leaves its value as it was, and edits one field.
  const auto [box_x, box_y] = Middle("[name=newsletter_mail]");
  ASSERT_TRUE(test_support::ClickAt(browser().widget(), box_x, box_y));
  ASSERT_TRUE(RunUntil([&] {
    return Evaluate("return String(document.querySelector('[name=newsletter_mail]').checked)") ==
           "true";
  }));
  TypeInto("[name=email]", "z");
  const std::string edited = active_item_[Field::kContactEmail] + "z";
  // The page's log so far, with the events of the fill, the tick and the typing. It is the mark
  // from which the undo's own events are counted.
  const auto seen_before = Evaluate("return document.body.dataset.seen");
  ASSERT_TRUE(seen_before);

  Choose("[name=email]", "Undo Fill");

  ASSERT_TRUE(RunUntil([&] { return Value("[name=site_key]") == "k-1138"; }));
  // The undo restores the value attribute that the fill overwrote, while the tick, which is the
  // user's, stays.
  EXPECT_EQ(Value("[name=newsletter_mail]"), "yes");
  EXPECT_EQ(Evaluate("return String(document.querySelector('[name=newsletter_mail]').checked)"),
            "true");
  EXPECT_EQ(Value("[name=search_title]"), "widgets");
  EXPECT_EQ(Value("[name=description]"), "As it was");
  EXPECT_EQ(Value("[name=email]"), edited);
  EXPECT_EQ(Value("[name=company]"), "Kept AB");
  EXPECT_FALSE(Marked("[name=search_title]"));
  EXPECT_TRUE(Marked("[name=company]"));  // its value is still the one the fill wrote
  const auto seen = Evaluate("return document.body.dataset.seen");
  ASSERT_TRUE(seen);
  using Events = std::vector<std::string>;
  Events seen_by_undo = ParseJsonStringArray(*seen).value_or(Events{});
  const std::size_t seen_earlier = ParseJsonStringArray(*seen_before).value_or(Events{}).size();
  // Keeps the erase below within the list. With 12 events before and 20 after, the first 12 go and
  // the undo's 8 remain.
  ASSERT_GE(seen_by_undo.size(), seen_earlier);
  seen_by_undo.erase(seen_by_undo.begin(), seen_by_undo.begin() + seen_earlier);
  // Four fields with an input and a change event apiece, in page order, as if a user had edited
  // them. The email field, edited since, and the company field, never changed, are absent.
  EXPECT_EQ(seen_by_undo, (std::vector<std::string>{
                              "input site_key=k-1138",
                              "change site_key=k-1138",
                              "input newsletter_mail=yes",
                              "change newsletter_mail=yes",
                              "input search_title=widgets",
                              "change search_title=widgets",
                              "input description=As it was",
                              "change description=As it was",
                          }));
  // One undo uses up the run; there is no second step back.
  EXPECT_FALSE(filler_->CanUndo());
}

TEST_F(PageFillMarksXvfbTest, ANewLoadLeavesNothingToUndo) {
  AddPage("/form.html", R"(<!DOCTYPE html><body><input name="email"></body>)");
  AddPage("/next.html", R"(<!DOCTYPE html><body><input name="budget"></body>)");
  Load("/form.html", "document.querySelector('[name=email]').value !== ''");
  ASSERT_TRUE(RunUntil([&] { return filler_->CanUndo(); }));

  // The condition "true" holds at once, so this waits for the document alone and not for a field's
  // value.
  Load("/next.html", "true");

  EXPECT_FALSE(filler_->CanUndo());
}

TEST_F(PageFillMarksXvfbTest, ThePageSeesNoAttributeOrStyleChangeFromTheMarks) {
  AddPage("/watching.html", R"(<!DOCTYPE html><body><form>
<input name="email"> <input name="title" style="width: 20em"> <textarea name="description"></textarea>
</form>
<script>
  // What the page sees goes to the body's data, which it does not watch.
  const changes = [];
  function note(change) {
    changes.push(change);
    document.body.dataset.changes = JSON.stringify(changes);
  }
  const watch = records => { for (const r of records) note(r.type + ' ' + r.target.nodeName); };
  const options = {attributes: true, childList: true, characterData: true};
  new MutationObserver(watch).observe(document.querySelector('form'), {...options, subtree: true});
  new MutationObserver(watch).observe(document.head, {...options, subtree: true});
  new MutationObserver(watch).observe(document.documentElement, options);
  const steal = { get() { return 'page value'; }, set(v) { note('value set ' + v); },
                  configurable: true };
  Object.defineProperty(HTMLInputElement.prototype, 'value', steal);
  Object.defineProperty(HTMLTextAreaElement.prototype, 'value', steal);
  document.body.dataset.sheets = document.styleSheets.length;
  // Nor can the page reach what the fill's world holds.
  document.addEventListener('change', () => {
    document.body.dataset.reach = [typeof window.webkit, typeof pelterraFormManager,
                                   typeof pelterraFillState].join();
  });
</script></body>)");
  Load("/watching.html", "document.querySelector('[name=description]').value !== ''");
  const std::string autofill_colour = Background("[name=email]");
  ASSERT_TRUE(Marked("[name=email]"));
  ASSERT_TRUE(RunUntil([&] { return Background("[name=description]") == autofill_colour; }));
  // Something that must not happen cannot be waited for, and mutation observers report with a
  // delay, so the page gets a little more time to notice a change.
  test_support::RunFor(std::chrono::milliseconds(200));

  // The log takes in calls of the page's replaced value setters as well as mutations, so an empty
  // one rules out both.
  EXPECT_EQ(Evaluate("return document.body.dataset.changes ?? '[]'"), "[]");
  // Recorded inside a change event, while the page's own code runs in answer to the fill. Had no
  // such event come, the entry would be missing and the check would fail.
  EXPECT_EQ(Evaluate("return document.body.dataset.reach"), "undefined,undefined,undefined");
  // The page stored its count while its script ran, so a sheet added to its list by the marks
  // would show as a difference.
  EXPECT_EQ(Evaluate("return String(document.styleSheets.length)"),
            Evaluate("return document.body.dataset.sheets"));
  EXPECT_EQ(Evaluate("return document.querySelector('[name=email]').getAttribute('style') ?? ''"),
            "");
  EXPECT_EQ(Evaluate("return document.querySelector('[name=title]').getAttribute('style')"),
            "width: 20em");
  // The name is the sole attribute in the page's source; a class or data attribute used to find
  // the marked field would appear beside it.
  EXPECT_EQ(Evaluate("return document.querySelector('[name=description]').getAttributeNames()"
                     ".join()"),
            "name");
}

}  // namespace
}  // namespace pelterra::autofill
