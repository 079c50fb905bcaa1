#include "app/about_box.h"

#include "app/text_contrast.h"
#include "base/program_constants.h"
#include "base/translation.h"
#include "ui/dialog_layout.h"

namespace pelterra::app {
namespace {

using namespace pelterra::ui;  // the dialogs' layout helpers

// The inner area's top-left corner on the screen, and its size, in twips.
constexpr int kScreenLeft = 2340;
constexpr int kScreenTop = 1935;
constexpr int kInnerWidth = 4470;
constexpr int kInnerHeight = 2055;

// The etched rule: a white line of two pixels with a grey one of one pixel drawn over it.
constexpr int kRuleTop = 1320;
constexpr int kWhiteFrom = 60;
constexpr int kGreyFrom = 90;
constexpr int kRuleTo = 4380;

Colour ToColour(const Gdk::RGBA& rgba) {
  return {rgba.get_red(), rgba.get_green(), rgba.get_blue()};
}

}  // namespace

std::string HostOfHomePage(const std::string& address) {
  for (const char* scheme : {"http://", "https://"}) {
    if (address.rfind(scheme, 0) == 0) return address.substr(std::string(scheme).size());
  }
  return address;
}

AboutBox::AboutBox(Shell& shell)
    : ok_button_(_("O K")),
      notice_label_(_("Check each page, then submit.")),
      title_label_("Pelterra"),
      // TRANSLATORS: %1 is the program's version number.
      version_label_(Compose(_("Version %1"), {kVersion})),
      shell_(shell) {
  set_title(_("About Pelterra"));
  set_resizable(false);
  set_modal(true);
  set_skip_taskbar_hint(true);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  // No owner window, so that window managers leave it at its own place rather than centre it
  // over the main window. The position is that of the inner area, not of the frame around it.
  set_position(Gtk::WIN_POS_NONE);
  set_gravity(Gdk::GRAVITY_STATIC);
  move(Twips(kScreenLeft), Twips(kScreenTop));
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  get_action_area()->set_no_show_all(true);

  fixed_.set_size_request(Twips(kInnerWidth), Twips(kInnerHeight));
  ui::AddCss(fixed_,
             "* { font-family: Arial, \"Liberation Sans\", sans-serif; font-size: 8.25pt; }");

  rule_.signal_draw().connect(sigc::mem_fun(*this, &AboutBox::DrawRule));
  Place(fixed_, rule_, 0, kRuleTop - 30, kInnerWidth, 60);

  for (Gtk::Label* label : {&notice_label_, &title_label_, &link_label_, &version_label_}) {
    label->set_xalign(0);
    label->set_yalign(0);
    label->set_ellipsize(Pango::ELLIPSIZE_END);  // a wider fallback font stays in its box
  }
  // The texts take the theme's text colour, which reads on its background in light and dark
  // themes alike; the link its highlight colour, made readable (UseReadableLinkColour).
  ui::AddCss(title_label_,
             "label { font-family: \"Times New Roman\", \"Liberation Serif\", serif;"
             " font-size: 15.75pt; font-weight: bold; }");
  ui::AddCss(version_label_, "label { font-size: 9pt; }");
  link_colour_ = Gtk::CssProvider::create();
  link_label_.get_style_context()->add_provider(link_colour_,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  UseReadableLinkColour();
  signal_style_updated().connect(sigc::mem_fun(*this, &AboutBox::UseReadableLinkColour));
  link_label_.set_markup("<u>" + Glib::Markup::escape_text(HostOfHomePage(kHomePageUrl)) + "</u>");

  link_area_.add(link_label_);
  // A window of its own, so that the hand pointer shows over the link only.
  link_area_.set_visible_window(true);
  link_area_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  link_area_.signal_button_release_event().connect([this](GdkEventButton* event) {
    if (event->button == 1) OnLinkClicked();
    return true;
  });
  link_area_.signal_realize().connect([this] {
    link_area_.get_window()->set_cursor(Gdk::Cursor::create(get_display(), "pointer"));
  });
  SetAccessibleName(link_area_, link_label_.get_text());
  link_area_.get_accessible()->set_role(Atk::ROLE_LINK);

  Place(fixed_, title_label_, 300, 300, 3285, 360);
  Place(fixed_, version_label_, 2760, 780, 1095, 255);
  Place(fixed_, link_area_, 180, 1440, 2175, 195);
  Place(fixed_, notice_label_, 180, 1680, 2535, 195);
  MakeCompact(ok_button_);
  SetAccessibleName(ok_button_, ok_button_.get_label());
  Place(fixed_, ok_button_, 3060, 1560, 1260, 345);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  ok_button_.signal_clicked().connect(sigc::mem_fun(*this, &AboutBox::OnOkClicked));
  ok_button_.set_can_default(true);
  show_all_children();
  // A translation longer than the English widens the dialog rather than cut its texts.
  WidenForTexts(fixed_);
  ok_button_.grab_default();
  ok_button_.grab_focus();
}

void AboutBox::UseReadableLinkColour() {
  auto theme = get_style_context();
  Gdk::RGBA background, highlight, text;
  if (!theme->lookup_color("theme_bg_color", background) ||
      !theme->lookup_color("theme_selected_bg_color", highlight) ||
      !theme->lookup_color("theme_fg_color", text)) {
    return;  // a theme without these colours keeps its own link colour
  }
  // The highlight colour, moved toward the text colour until it reads as well as text must.
  const Colour link = ReadableOn(ToColour(highlight), ToColour(background), ToColour(text));
  Gdk::RGBA css_colour;
  css_colour.set_rgba(link.red, link.green, link.blue);
  const std::string css = "label { color: " + css_colour.to_string() + "; }";
  if (css != link_css_) {  // a change of provider updates the style again: only when it differs
    link_css_ = css;
    link_colour_->load_from_data(css);
  }
}

void AboutBox::OnOkClicked() { response(Gtk::RESPONSE_OK); }

void AboutBox::OnLinkClicked() { shell_.Open(kHomePageUrl); }

bool AboutBox::on_key_press_event(GdkEventKey* event) {
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_Escape:
      OnOkClicked();
      return true;
    default:
      return Gtk::Dialog::on_key_press_event(event);
  }
}

bool AboutBox::DrawRule(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The drawing area starts 30 twips (two pixels) above the rule.
  const double y = Twips(30);
  cr->set_source_rgb(1.0, 1.0, 1.0);
  cr->set_line_width(2.0);
  cr->move_to(Twips(kWhiteFrom), y + 1.0);
  cr->line_to(Twips(kRuleTo), y + 1.0);
  cr->stroke();
  cr->set_source_rgb(128 / 255.0, 128 / 255.0, 128 / 255.0);
  cr->set_line_width(1.0);
  cr->move_to(Twips(kGreyFrom), y + 0.5);
  cr->line_to(Twips(kRuleTo), y + 0.5);
  cr->stroke();
  return true;
}

}  // namespace pelterra::app
