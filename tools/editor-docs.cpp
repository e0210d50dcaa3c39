// editor-docs: writes the level editor's documentation page.
//
//   editor-docs FILE
//
// Writes FILE, an HTML page for level designers: how to open the editor and
// make a round set of one's own, the mouse and the keys, the menus, then
// every brick type and every brick plug-in the program registers, each with
// its description and its properties (page, name, units, default value and
// help text), read from the class records themselves, so the page lists
// exactly what the editor offers. The data build installs it in the game
// folder, where the editor's "Help" menu opens it.
//
// The page is the same bytes on every run: classes are listed by their
// display names, properties in their record order. An unchanged page is not
// written again (its time stays).
//
// Exit code 0 on success, 1 when FILE cannot be written, 2 for a wrong
// command line.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/plugins/brick_plug_in.h"
#include "editor/editor_setup.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "shell/shell_catalogs.h"
#include "tools/tool_contexts.h"

namespace {

constexpr const char kUsage[] = "usage: editor-docs FILE\n  Writes the level editor's documentation page to FILE.\n";

std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': break;
      case '\n': out += "<br>"; break;
      default: out += c;
    }
  }
  return out;
}

// A name usable as an HTML anchor.
std::string Anchor(const std::string& text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
  return out;
}

struct ClassEntry {
  std::string shown;  // the name the editor shows
  CClassInfo* info;
};

// Every registered class that can be made and derives from `base`, by the
// name the editor shows (the base's word dropped, as the class lists do).
std::vector<ClassEntry> ConcreteClasses(CClassInfo* base, bool withCategory) {
  std::vector<ClassEntry> entries;
  CClassRegistry& registry = CClassRegistry::GetInstance();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CClassInfo* info = registry.GetAt(i);
    if (info == nullptr || info->IsAbstract() || !info->CanCreate() || !info->IsDerivedFrom(base)) continue;
    CString name;
    info->GetDisplayName(name, base->GetShortName());
    std::string shown = name.GetText();
    if (withCategory && !info->GetCategoryPath().IsEmpty())
      shown = std::string(info->GetCategoryPath().GetText()) + "/" + shown;
    entries.push_back({shown, info});
  }
  std::sort(entries.begin(), entries.end(), [](const ClassEntry& a, const ClassEntry& b) {
    return a.shown != b.shown ? a.shown < b.shown : std::string(a.info->GetName()) < b.info->GetName();
  });
  return entries;
}

// The properties of a class as the property window shows them: every
// descriptor that has a row, its page, units, default and help text.
void WriteProperties(std::ostream& out, CClassInfo* info) {
  CObject* sample = info->Create();
  out << "<table>\n<tr><th>Page</th><th>Property</th><th>Default</th><th>Help</th></tr>\n";
  int rows = 0;
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (property == nullptr || property->GetEditorMode() == EDIT_HIDDEN || *property->GetName() == 0) continue;
    std::string value;
    if (sample != nullptr && property->IsSimpleValue()) {
      CString text;
      property->ToString(sample, text);
      value = text.GetText();
      if (!property->GetUnits().IsEmpty()) value += std::string(" ") + property->GetUnits().GetText();
    }
    out << "<tr><td>" << Html(property->GetCategory().GetText()) << "</td><td>" << Html(property->GetName())
        << (property->GetEditorMode() == EDIT_READ_ONLY ? " (read only)" : "") << "</td><td>" << Html(value)
        << "</td><td>" << Html(property->GetHelpText().GetText()) << "</td></tr>\n";
    ++rows;
  }
  if (rows == 0) out << "<tr><td colspan=\"4\">No properties of its own.</td></tr>\n";
  out << "</table>\n";
  delete sample;
}

void WriteClasses(std::ostream& out, const std::vector<ClassEntry>& entries, const char* kind) {
  out << "<ul class=\"index\">\n";
  for (const ClassEntry& entry : entries)
    out << "<li><a href=\"#" << kind << "-" << Anchor(entry.info->GetName()) << "\">" << Html(entry.shown)
        << "</a></li>\n";
  out << "</ul>\n";
  for (const ClassEntry& entry : entries) {
    out << "<h3 id=\"" << kind << "-" << Anchor(entry.info->GetName()) << "\">" << Html(entry.shown) << "</h3>\n";
    out << "<p class=\"class\">Class " << Html(entry.info->GetName()) << "</p>\n";
    if (!entry.info->GetDescription().IsEmpty())
      out << "<p>" << Html(entry.info->GetDescription().GetText()) << "</p>\n";
    WriteProperties(out, entry.info);
  }
}

// The keys, mouse and menus: what the editor's key handling and its menu
// bar give.
constexpr const char kHandWritten[] = R"(<h2 id="opening">Opening the editor</h2>
<p>Choose "Level Editor" in the main menu, or press F6 there (the options' "Edit Round" does the same).
The editor opens full screen over the current round of the round set you play; the brick tool
palette stands at the top right with the menu bar, the round's number and name, the background
chooser and one button per brick style of the round's background.</p>
<p>The round sets that come with the game cannot be changed: a change there shows the page
"Editor Cannot Modify". Make a set of your own with File, "Select/Create Round Set": its rounds are
files of their own below the game's data folder ("Resources/"), next to the set's file
(".VantorelKV"), and the editor saves them whenever it closes or switches rounds.</p>

<h2 id="mouse">Mouse</h2>
<table>
<tr><th>Action</th><th>Effect</th></tr>
<tr><td>Left click on a brick</td><td>selects it (Ctrl: adds it to the selection or takes it out)</td></tr>
<tr><td>Left drag on a brick</td><td>moves the selection, snapped to its neighbours while "Snap Tool" is on (Shift: no snapping; Alt: script points stay on the playfield)</td></tr>
<tr><td>Left drag on empty space</td><td>a band: selects the bricks it touches (Ctrl: toggles them)</td></tr>
<tr><td>Right click on empty space</td><td>lays a brick of the current style there</td></tr>
<tr><td>Right click on a brick</td><td>gives it the current style</td></tr>
<tr><td>Right drag</td><td>lays a row of touching bricks</td></tr>
<tr><td>Middle click on a brick</td><td>takes its style as the current one</td></tr>
<tr><td>Wheel</td><td>steps the selected bricks (all of one type) through the styles of their type</td></tr>
<tr><td>Double click on a brick</td><td>opens its property window</td></tr>
<tr><td>Double click on a style button</td><td>opens the style sheet's property window</td></tr>
</table>

<h2 id="keys">Keys</h2>
<table>
<tr><th>Key</th><th>Effect</th></tr>
<tr><td>Arrow keys</td><td>move the selected bricks by one pixel</td></tr>
<tr><td>Enter</td><td>property window of the selected brick</td></tr>
<tr><td>Insert</td><td>a new brick of the current style at the mouse</td></tr>
<tr><td>Delete</td><td>deletes the selected bricks</td></tr>
<tr><td>Ctrl+X, Ctrl+C, Ctrl+V</td><td>cut, copy and paste bricks; pasted bricks land under the mouse</td></tr>
<tr><td>F6, F7</td><td>test play the round (F7 with markers); the editor comes back when the game ends</td></tr>
<tr><td>Escape</td><td>leaves the editor for the main menu (the round is saved)</td></tr>
<tr><td>Alt+Left, Alt+Right</td><td>the previous and the next round</td></tr>
<tr><td>Alt+P</td><td>"Ed.Poly": edit the outline of the selected brick, or the path of a Path Polygon</td></tr>
<tr><td>Alt with a menu key</td><td>the menu entry of that key (below), also while the menus are closed</td></tr>
</table>

<h2 id="menus">Menus</h2>
<table>
<tr><th>Menu</th><th>Entries (Alt key)</th></tr>
<tr><td>File</td><td>Select/Create Round Set; Test Play Round (F6); Test Play Round with markers (F7); Exit</td></tr>
<tr><td>Edit</td><td>Edit Brick Properties (Enter); Cut, Copy, Paste, Delete; Paste Replacement Plug-In (+);
Remove All Plug-Ins; Disable and Enable Spawning by Brick Layer; Edit Round Set (`); Edit Level Properties (M);
Display Power-Up Weight (W); Asset Dependency Browser (A); List Browser (L); Image Browser (B)</td></tr>
<tr><td>Select</td><td>All With Same Name (N); All With Same Brick Style (S); All With Same Brick Type (T);
All With Same Plug-Ins (I); All With References to This (R)</td></tr>
<tr><td>Align</td><td>Align Left (4); Align Right (6); Align Center; Align Top (8); Align Bottom (2);
Align Center (5); Space Evenly (E); Bring Forward (Page Up); Bring To Front (Home); Send To Back (End);
Send Backward (Page Down)</td></tr>
<tr><td>Help</td><td>Quick Start - Editor Basics; Editor Documentation (this page); Game Documentation</td></tr>
</table>

<h2 id="properties">Property windows</h2>
<p>A property window shows one object's properties on pages; numbers, texts, check boxes, points,
colours and lists of objects each have their row. A brick's "PlugIns" row holds its plug-ins: choose
a class in the list to add one, and its description button opens the plug-in's own properties.
"Back" (the button, or the first extra mouse button) returns to the object shown before.</p>

<h2 id="outlines">Outlines and paths</h2>
<p>With one brick selected, "Ed.Poly" (Alt+P) edits its collision outline (saved with its style)
or, for a Path Polygon brick, the path that moving bricks follow (saved with the round): click to
add points, a right click closes the path.</p>
)";

std::string MakePage() {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<title>Caskwel Tessaline Level Editor</title>\n"
      << "<style>body{font-family:sans-serif;max-width:60em;margin:auto;padding:1em}"
      << "table{border-collapse:collapse;margin:0.5em 0}td,th{border:1px solid #999;padding:0.2em 0.5em;"
      << "text-align:left;vertical-align:top}p.class{color:#555;font-size:90%}"
      << "ul.index{columns:3}</style>\n</head>\n<body>\n"
      << "<h1>Caskwel Tessaline Level Editor</h1>\n"
      << "<p>Contents: <a href=\"#opening\">opening the editor</a>, <a href=\"#mouse\">mouse</a>, "
      << "<a href=\"#keys\">keys</a>, <a href=\"#menus\">menus</a>, <a href=\"#properties\">property windows</a>, "
      << "<a href=\"#outlines\">outlines and paths</a>, <a href=\"#bricks\">brick types</a>, "
      << "<a href=\"#plugins\">plug-ins</a>.</p>\n";
  out << kHandWritten;
  out << "<h2 id=\"bricks\">Brick types</h2>\n<p>Every type of brick a style can lay, with the properties its "
         "property window shows.</p>\n";
  WriteClasses(out, ConcreteClasses(CBrickBase::SGetClassInfo(), false), "brick");
  out << "<h2 id=\"plugins\">Plug-ins</h2>\n<p>Every plug-in the \"PlugIns\" row of a brick offers, by the "
         "name and folder it has there.</p>\n";
  WriteClasses(out, ConcreteClasses(CBrickPlugIn::SGetClassInfo(), true), "plugin");
  out << "</body>\n</html>\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  RegisterAllClasses();
  SetUpEditor();
  CClassRegistry::GetInstance().Sort();
  const std::string page = MakePage();
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << old.rdbuf();
    if (old && bytes.str() == page) return 0;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << page;
  file.close();
  if (!file) {
    std::fprintf(stderr, "editor-docs: %s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
