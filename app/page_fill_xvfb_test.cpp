// The fill run end to end: a real WebKitGTK view under Xvfb, loading pages that the test serves
// from 127.0.0.1.
#include "autofill/page_fill.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser/web_browser.h"
#include "autofill/json_text.h"
#include "tests/support/browser_page_harness.h"
#include "tests/support/gtk_test_support.h"

namespace pelterra::autofill {
namespace {

using items::Field;
using items::InfoItem;
using test_support::RunUntil;

// Every slot gets a value of its own, even where two are alike: phone and fax differ in the last
// digit, city and state only in a word. A value written to the wrong field therefore shows up as a
// mismatch. The programme details hold a line break, which survives in a textarea but not in a
// single-line input.
InfoItem PartnerProgram() {
  InfoItem item;
  item[Field::kTitle] = "Pelterra Partners";
  item[Field::kUrl] = "https://partners.example.org/join";
  item[Field::kDescription] = "Fair commissions on every sale";
  item[Field::kContactName] = "Anna Lindqvist";
  item[Field::kContactEmail] = "anna@example.org";
  item[Field::kCompanyName] = "Lindqvist Trading AB";
  item[Field::kCompanyUrl] = "https://lindqvist.example.org";
  item[Field::kPhone] = "+46 8 123 456";
  item[Field::kFax] = "+46 8 123 457";
  item[Field::kAddress1] = "Storgatan 1";
  item[Field::kAddress2] = "Box 12";
  item[Field::kCity] = "Uppsala";
  item[Field::kState] = "Uppsala County";
  item[Field::kProvince] = "Uppland";
  item[Field::kCountry] = "Sweden";
  item[Field::kZipCode] = "753 20";
  item[Field::kProgramDetails] = "30% on the first order,\n10% on every order after it";
  item[Field::kPassword] = "s3cret pass";
  item[Field::kKeywords] = "affiliate, partners, commission";
  return item;
}

// Tag name or id, then value, of every form field of the top-level page, read in a world of its
// own so that the page's scripts cannot colour what the test sees.
constexpr char kReadFields[] = R"(
  const out = [];
  for (const e of document.querySelectorAll('input, textarea, select')) out.push(e.id || e.name, e.value);
  return JSON.stringify(out);
)";

class PageFillXvfbTest : public ::testing::Test, protected test_support::BrowserPageHarness {
 protected:
  // Loads `url` and fills the page, as the main window does, when the load has finished.
  FillReply LoadAndFill(const std::string& url, const InfoItem& item = PartnerProgram()) {
    // The handler is connected before Navigate so that it is there when the load completes, and
    // the reply arrives later through the main loop that RunUntil turns. A missing reply is
    // reported with EXPECT, since ASSERT cannot be used in a function that returns a value; the
    // caller then gets a default FillReply.
    std::optional<FillReply> report;
    sigc::connection complete = browser().signal_document_complete().connect(
        [&] { FillPage(Channel(), item, [&](const FillReply& r) { report = r; }); });
    browser().Navigate(url);
    EXPECT_TRUE(RunUntil([&] { return report.has_value(); })) << url;
    // The handler holds references to the local report and to the item, so it has to go before
    // they do. Tests that call LoadAndFill several times rely on this too: a handler left over
    // from one load would fill the next page as well.
    complete.disconnect();
    return report.value_or(FillReply{});
  }

  // Rebuilds a map from the flat array of key, value, key, value that kReadFields returns. The key
  // is the id when there is one, else the name, and a control with neither ends up under the empty
  // string. Controls that share a key overwrite each other, so the last in the page wins. If the
  // script or the parsing fails, the test is marked as failed and the map is empty.
  std::map<std::string, std::string> Fields() {
    std::map<std::string, std::string> fields;
    const std::optional<std::string> json = Evaluate(kReadFields);
    const auto flat = json ? ParseJsonStringArray(*json) : std::nullopt;
    EXPECT_TRUE(flat.has_value());
    if (!flat) return fields;
    for (std::size_t i = 0; i + 1 < flat->size(); i += 2) fields[(*flat)[i]] = (*flat)[i + 1];
    return fields;
  }

  // Adapts the browser's SendToPage to the callable that FillPage takes. The callable keeps a
  // pointer to the fixture, so it must not be used after the test has ended.
  PageChannel Channel() {
    return [this](const char* name, GVariant* parameters, std::function<void(GVariant*)> done) {
      browser().SendToPage(name, parameters, std::move(done));
    };
  }
};

// Mixes fields that the rules match with controls that must come through unchanged, such as the
// hidden form_id, the country list, postal_code, budget and the field that has only an id.
TEST_F(PageFillXvfbTest, ARealisticSubmissionFormIsFilledFromTheSlots) {
  AddPage("/submit.html", R"(<!DOCTYPE html>
<html><head><title>Add your affiliate program</title></head><body>
<h1>Add your affiliate program</h1>
<form action="/thanks.html" method="post">
  <input type="hidden" name="form_id" value="directory-42">
  <p><label>Program name <input name="site_name"></label></p>
  <p><label>Program URL <input name="site_url" type="url"></label></p>
  <p><label>Description <textarea name="description" rows="4"></textarea></label></p>
  <p><label>Your name <input name="contact_name"></label></p>
  <p><label>E-mail <input name="Email" type="email"></label></p>
  <p><label>Company <input name="company_name"></label></p>
  <p><label>Company web site <input name="company_url"></label></p>
  <p><label>Phone <input name="contact_phone" type="tel"></label> <label>Fax <input name="fax"></label></p>
  <p><label>Address <input name="address"></label> <input name="address2"></p>
  <p><input name="city"> <input name="state"> <input name="province"></p>
  <p><select name="country"><option>Norway</option><option selected>Denmark</option></select></p>
  <p><input name="zip"> <input name="postal_code" value="kept"></p>
  <p><textarea name="program_details"></textarea></p>
  <p><input type="password" name="password"> <input type="password" name="confirm_password"></p>
  <p><input name="keywords"> <input name="budget" value="100"> <input id="unnamed" value="no name"></p>
  <p><input type="checkbox" name="agree_terms" value="yes"> <input type="submit" value="Submit"></p>
</form></body></html>)");
  const InfoItem item = PartnerProgram();
  // Set up before Navigate, because the fill starts from the load and not from a call in this
  // test.
  const auto filler = FillAsTheWindowDoes(item);
  browser().Navigate(Url("/submit.html"));

  ASSERT_TRUE(RunUntil([&] { return document_completes > 0; }));
  std::map<std::string, std::string> fields;
  // Completion of the document does not mean that the fill has been carried out, so the fields are
  // read again until keywords has its value. It is the last field in the page to be filled, and
  // fields are written in page order, so the others are done by then. The map from the successful
  // round is the one compared below.
  ASSERT_TRUE(RunUntil([&] {
    fields = Fields();
    return fields["keywords"] == item[Field::kKeywords];
  }));

  // The whole map is compared, so an additional or missing control fails the test just as a wrong
  // value does. An option without a value attribute reports its text, hence Denmark, and the
  // submit button has neither id nor name, hence the empty key.
  const std::map<std::string, std::string> expected = {
      {"form_id", "directory-42"},
      {"site_name", item[Field::kTitle]},
      {"site_url", item[Field::kUrl]},
      {"description", item[Field::kDescription]},
      {"contact_name", item[Field::kDescription]},
      {"Email", item[Field::kContactEmail]},
      {"company_name", item[Field::kCompanyName]},
      {"company_url", item[Field::kCompanyUrl]},
      {"contact_phone", item[Field::kPhone]},
      {"fax", item[Field::kFax]},
      {"address", item[Field::kAddress1]},
      {"address2", item[Field::kAddress2]},
      {"city", item[Field::kCity]},
      {"state", item[Field::kState]},
      {"province", item[Field::kProvince]},
      {"country", "Denmark"},
      {"zip", item[Field::kZipCode]},
      {"postal_code", "kept"},
      {"program_details", item[Field::kProgramDetails]},
      {"password", item[Field::kPassword]},
      {"confirm_password", item[Field::kPassword]},
      {"keywords", item[Field::kKeywords]},
      {"budget", "100"},
      {"unnamed", "no name"},
      {"agree_terms", "yes"},
      {"", "Submit"},
  };
  EXPECT_EQ(fields, expected);
  // Submitting the form would have led to /thanks.html, so an unchanged address shows that filling
  // did not send it.
  EXPECT_EQ(browser().CurrentAddress(), Url("/submit.html"));
}

TEST_F(PageFillXvfbTest, InputsOfEveryTypeAreWrittenWithoutTouchingTheirState) {
  // These types keep whatever text is assigned to their value, so each can be compared with the
  // keywords exactly. They start out as "before" to make a skipped field visible. The type is part
  // of the name, which keeps the keys in Fields apart.
  const std::vector<std::string> free_text = {"text",     "search", "tel",    "password", "hidden",
                                              "checkbox", "radio",  "button", "submit",   "reset",
                                              "image",    "email",  "url"};
  // These types replace text that does not fit their format; a number field, for example, turns
  // the keywords into an empty string. Their values are therefore not checked. They stand before
  // keywords_last, whose value proves that the run got past them.
  const std::vector<std::string> sanitised = {"number", "date", "color", "range"};
  std::string page = "<!DOCTYPE html><body><form>";
  for (const auto& type : free_text) {
    page += "<input type=" + type + " name=keywords_" + type + " value=before>";
  }
  for (const auto& type : sanitised) page += "<input type=" + type + " name=keywords_" + type + ">";
  page += "<input name=keywords_last></form></body>";
  AddPage("/types.html", page);

  const FillReply report = LoadAndFill(Url("/types.html"));

  EXPECT_EQ(report.problem, PageProblem::kNone);
  std::map<std::string, std::string> fields = Fields();
  const std::string keywords = PartnerProgram()[Field::kKeywords];
  for (const auto& type : free_text) EXPECT_EQ(fields["keywords_" + type], keywords) << type;
  EXPECT_EQ(fields["keywords_last"], keywords);
  // For a checkbox or radio button the value is only what would be submitted, and writing it must
  // not tick the control. The two booleans are joined as text, so two unticked controls give
  // "falsefalse".
  EXPECT_EQ(Evaluate("return String(document.querySelector('[type=checkbox]').checked) + "
                     "document.querySelector('[type=radio]').checked"),
            "falsefalse");
}

// The frame sits between two fields of the page: email shows that the fill ran, and keywords that
// it carried on after the frame. The frame's own email field has a name that the rules match, so
// its old value remains only if the fill stays out of the frame.
TEST_F(PageFillXvfbTest, FieldsInsideAFrameAreLeftAlone) {
  AddPage("/framed.html", R"(<!DOCTYPE html><body>
<input name="email"><iframe src="/frame.html"></iframe><textarea name="keywords"></textarea>
</body>)");
  AddPage("/frame.html",
          R"(<!DOCTYPE html><body><input name="email" value="in the frame"></body>)");

  LoadAndFill(Url("/framed.html"));

  const std::map<std::string, std::string> fields = Fields();
  EXPECT_EQ(fields.at("email"), PartnerProgram()[Field::kContactEmail]);
  EXPECT_EQ(fields.at("keywords"), PartnerProgram()[Field::kKeywords]);
  // The frame comes from the same origin as the page, which is what lets contentDocument be read
  // here.
  EXPECT_EQ(Evaluate("return document.querySelector('iframe').contentDocument"
                     ".querySelector('input').value"),
            "in the frame");
}

TEST_F(PageFillXvfbTest, APageOf40000ElementsIsFilledToTheEnd) {
  std::string page = "<!DOCTYPE html><body><input name=title_first>";
  int fields = 1;
  for (int i = 1; i <= 40'000; ++i) {
    // The multiples of 4000 up to 40000 give 10 fields, and 32764, which is not one of them, gives
    // another. With title_first and title_last that makes 13, all with different names, so the map
    // read back must have exactly as many entries as there are fields.
    if (i % 4'000 == 0 || i == 32'764) {
      page += "<input name=title_" + std::to_string(i) + ">";
      ++fields;
    } else {
      page += "<span></span>";
    }
  }
  page += "<textarea name=title_last></textarea></body>";
  ++fields;
  AddPage("/large.html", page);

  const FillReply report = LoadAndFill(Url("/large.html"));

  EXPECT_EQ(report.problem, PageProblem::kNone);
  // The count in the reply and the values in the page are checked separately, so a reply that
  // claims more or less than was written does not pass.
  EXPECT_EQ(report.changed, static_cast<std::size_t>(fields));
  const std::map<std::string, std::string> values = Fields();
  ASSERT_EQ(values.size(), static_cast<std::size_t>(fields));
  for (const auto& [name, value] : values) EXPECT_EQ(value, PartnerProgram()[Field::kTitle]) << name;
}

// What a page hands over to the fill is bounded: beyond it the page is left as it is and the report
// says why, whatever the page holds.
TEST_F(PageFillXvfbTest, APageBeyondWhatTheFillTakesOverIsLeftAsItIsAndSaysWhy) {
  // The field in both pages starts out as title, a name that is filled elsewhere in these tests,
  // so an empty value afterwards comes from the limit and not from a lack of a matching rule. The
  // name is lengthened by script to 5 + 10000 = 10005 characters, the amount expected below.
  AddPage("/long-name.html",
          "<!DOCTYPE html><body><input name=title><script>"
          "document.querySelector('input').name += 'x'.repeat(10000);"
          "</script></body>");
  // The elements are gathered in a fragment and inserted in one step, which spares the page a
  // million separate insertions.
  AddPage("/many.html", R"(<!DOCTYPE html><body><input name=title><script>
    const fragment = document.createDocumentFragment();
    for (let i = 0; i < 1000000; ++i) fragment.appendChild(document.createElement('i'));
    document.body.appendChild(fragment);
  </script></body>)");

  const FillReply long_name = LoadAndFill(Url("/long-name.html"));
  EXPECT_EQ(long_name.problem, PageProblem::kNameTooLong);
  EXPECT_EQ(long_name.amount, 10005u);
  EXPECT_EQ(long_name.changed, 0u);
  EXPECT_EQ(Evaluate("return document.querySelector('input').value"), "");

  const FillReply many = LoadAndFill(Url("/many.html"));
  EXPECT_EQ(many.problem, PageProblem::kTooManyElements);
  // Only compared with the limit, so the test does not depend on how the elements around the
  // million are counted.
  EXPECT_GT(many.amount, kMaxFillElements);
  EXPECT_EQ(many.changed, 0u);
  EXPECT_EQ(Evaluate("return document.querySelector('input').value"), "");
}

// The page's listeners sit on the document, so they hear an event only if it bubbles up from the
// field. They leave their record in a data attribute because the DOM is shared between script
// worlds, while the page's own variables cannot be read from the test's world.
TEST_F(PageFillXvfbTest, PageScriptsSeeInputAndChangeWithTheFinalValue) {
  AddPage("/watched.html", R"(<!DOCTYPE html><body>
<form onsubmit="document.body.dataset.submitted = 'yes'; return false">
<input name="email"><input name="company_url"><textarea name="description"></textarea>
<input name="notes" value="typed">
</form>
<script>
  const seen = [];
  for (const type of ['input', 'change']) {
    document.addEventListener(type, event => {
      seen.push(event.type + ' ' + event.target.name + '=' + event.target.value);
      document.body.dataset.seen = JSON.stringify(seen);
    });
  }
  document.querySelector('[name=notes]').focus();
</script></body>)");

  LoadAndFill(Url("/watched.html"));

  const InfoItem item = PartnerProgram();
  // Fields come in page order, input before change, and both events already carry the final value.
  // The list is compared as a whole, so an event from the unmatched notes field or a second pair
  // for one field would fail.
  const std::vector<std::string> expected = {
      "input email=" + item[Field::kContactEmail],
      "change email=" + item[Field::kContactEmail],
      "input company_url=" + item[Field::kCompanyUrl],
      "change company_url=" + item[Field::kCompanyUrl],
      "input description=" + item[Field::kDescription],
      "change description=" + item[Field::kDescription],
  };
  const std::optional<std::string> seen = Evaluate("return document.body.dataset.seen");
  ASSERT_TRUE(seen);
  EXPECT_EQ(ParseJsonStringArray(*seen), expected);
  // The page put the focus on notes, and filling the other fields must not take it away.
  EXPECT_EQ(Evaluate("return document.activeElement.name"), "notes");
  EXPECT_EQ(Evaluate("return document.body.dataset.submitted ?? 'no'"), "no");
}

// The page replaces the properties and functions that a fill would naturally use, in its own
// script world. If the fill went through them, budget would pass for an email field, values would
// go to the fake setter, and the element list would be empty.
TEST_F(PageFillXvfbTest, ThePagesOwnRedefinitionsChangeNothingTheFillReadsOrWrites) {
  AddPage("/hostile.html", R"(<!DOCTYPE html><body>
<input name="email"><input name="budget" value="100"><textarea name="description"></textarea>
<div name="email"></div>
<script>
  const steal = { get() { return 'page value'; },
                  set(v) { document.body.setAttribute('data-stolen', v); }, configurable: true };
  Object.defineProperty(HTMLInputElement.prototype, 'value', steal);
  Object.defineProperty(HTMLTextAreaElement.prototype, 'value', steal);
  Object.defineProperty(HTMLInputElement.prototype, 'name', { get() { return 'email'; } });
  Object.defineProperty(Element.prototype, 'tagName', { get() { return 'INPUT'; } });
  Element.prototype.getAttribute = () => 'email';
  Object.defineProperty(document, 'all', { get() { return []; } });
  Object.defineProperty(Document.prototype, 'all', { get() { return []; } });
  JSON.parse = () => [];
  JSON.stringify = () => '[]';
  EventTarget.prototype.dispatchEvent = () => true;
</script></body>)");

  const FillReply report = LoadAndFill(Url("/hostile.html"));

  // Two is email and description. The div called email is not a form field, and budget matches no
  // rule under its real name.
  EXPECT_EQ(report.changed, 2u);
  const std::map<std::string, std::string> fields = Fields();
  EXPECT_EQ(fields.at("email"), PartnerProgram()[Field::kContactEmail]);
  EXPECT_EQ(fields.at("budget"), "100");
  EXPECT_EQ(fields.at("description"), PartnerProgram()[Field::kDescription]);
  // The fake setter records what it is given in an attribute, which is visible across worlds, so
  // "none" shows that no item value reached the page's setter.
  EXPECT_EQ(Evaluate("return document.body.getAttribute('data-stolen') ?? 'none'"), "none");
}

// A browser lets script set a file input only to the empty string and throws on other text, so
// logo_url is a field whose write fails. It stands between two ordinary fields: title is written
// and counted before it, and email must keep its value because the run stops there.
TEST_F(PageFillXvfbTest, ARefusedWriteEndsTheRunAndLaterFieldsStay) {
  AddPage("/upload.html", R"(<!DOCTYPE html><body>
<input name="title"><input type="file" name="logo_url"><input name="email" value="kept">
</body>)");

  const FillReply report = LoadAndFill(Url("/upload.html"));

  EXPECT_EQ(report.changed, 1u);
  const std::map<std::string, std::string> fields = Fields();
  EXPECT_EQ(fields.at("title"), PartnerProgram()[Field::kTitle]);
  EXPECT_EQ(fields.at("logo_url"), "");
  EXPECT_EQ(fields.at("email"), "kept");
}

TEST_F(PageFillXvfbTest, ItemValuesAreWrittenAsTextAndNeverRunAsCode) {
  AddPage("/plain.html", R"(<!DOCTYPE html><body>
<input name="title"><textarea name="description"></textarea><input name="keywords"></body>)");
  InfoItem item;
  // Each value tries to break out of a different kind of quoting: single quotes here, a closing
  // script tag in the description, double quotes in the keywords. Code that did run would set
  // data-ran, which is checked at the end.
  item[Field::kTitle] = "'); document.body.dataset.ran = 'yes'; ('";
  // The line break needs a textarea, as a single-line input would drop it. The accented letter
  // takes two bytes in UTF-8, and the emoji takes four bytes there but two code units in a script
  // string, so a length or encoding mix-up on the way would change the text. The last character is
  // a control character, which JSON has to escape.
  item[Field::kDescription] =
      "</script><script>document.body.dataset.ran = 'yes'</script>\n\"quoted\" \\ ${x} `t`\t"
      "caf\xC3\xA9 \xF0\x9F\x98\x80 \x01";
  item[Field::kKeywords] = "\" + (document.body.dataset.ran = 'yes') + \"";

  const FillReply report = LoadAndFill(Url("/plain.html"), item);

  EXPECT_EQ(report.changed, 3u);
  const std::map<std::string, std::string> fields = Fields();
  EXPECT_EQ(fields.at("title"), item[Field::kTitle]);
  EXPECT_EQ(fields.at("description"), item[Field::kDescription]);
  EXPECT_EQ(fields.at("keywords"), item[Field::kKeywords]);
  EXPECT_EQ(Evaluate("return document.body.dataset.ran ?? 'no'"), "no");
}

TEST_F(PageFillXvfbTest, ADocumentThatIsNotAFormPageIsLeftAsItIs) {
  std::ifstream png(PELTERRA_SOURCE_DIR "/data/icons/org.pelterra.pelterra-32.png",
                    std::ios::binary);
  // The pair of iterators reads the icon into the string for the body; the empty braces stand for
  // the end of the stream.
  AddPage("/picture.png", {std::istreambuf_iterator<char>(png), {}}, "image/png");
  AddPage("/notes.txt", "<input name=email>", "text/plain; charset=utf-8");
  AddPage("/data.xml", R"(<?xml version="1.0"?><form><input name="email" value="kept"/></form>)",
          "application/xml");
  // Besides the three served documents there are an address without a page and a port where no
  // server is expected. LoadAndFill demands a reply for each of them, so a failed load has to end
  // in a reply as well.
  for (const std::string& url : {Url("/picture.png"), Url("/notes.txt"), Url("/data.xml"),
                                 Url("/missing.html"), std::string("http://127.0.0.1:1/")}) {
    const FillReply report = LoadAndFill(url);
    EXPECT_EQ(report.changed, 0u) << url;
    // The markup looks like a form, but without the XHTML namespace its input is a plain XML
    // element with no value property. The serialised document is compared instead, which would
    // also reveal an added attribute.
    if (url == Url("/data.xml")) {
      EXPECT_EQ(Evaluate("return document.documentElement.outerHTML"),
                R"(<form><input name="email" value="kept"/></form>)");
    }
  }
}

TEST_F(PageFillXvfbTest, AFrameThatFinishesLateDoesNotFillThePageAgain) {
  // The frame is added 50 ms after the load event and its page is held back for 800 ms, so it
  // finishes well after the main document is complete and filled.
  AddPage("/late.html", R"(<!DOCTYPE html><body><input name="email">
<script>
  addEventListener('load', () => setTimeout(() => {
    const frame = document.createElement('iframe');
    frame.onload = () => document.body.dataset.frame = 'loaded';
    frame.src = '/slow-frame.html';
    document.body.append(frame);
  }, 50));
</script></body>)");
  AddPage("/slow-frame.html", "<!DOCTYPE html><p>advertisement</p>", "text/html",
          std::chrono::milliseconds(800));
  LoadAndFill(Url("/late.html"));
  // Replaces the filled value, so that a second fill would be noticed by overwriting it.
  Evaluate("document.querySelector('[name=email]').value = 'typed by the user'");
  ASSERT_TRUE(RunUntil([&] { return Evaluate("return document.body.dataset.frame") == "loaded"; }));
  // Leaves time after the frame has loaded for a late completion signal or fill to arrive;
  // checking at once could miss it.
  test_support::RunFor(std::chrono::milliseconds(300));

  EXPECT_EQ(document_completes, 1);
  EXPECT_EQ(Fields().at("email"), "typed by the user");
}

}  // namespace
}  // namespace pelterra::autofill
