#pragma once
// A report template as the program holds it: one page layout, bands bound to
// record tables by name, and named components placed in millimetres. The file
// format is described in README.md beside this file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx::report {

enum class ComponentKind {
    Label,          // fixed text (caption)
    DataText,       // a field of a table, through a display mask
    Memo,           // fixed text wrapped over several lines
    DataMemo,       // a text field wrapped over several lines
    CheckBox,       // a Boolean: a field, or the fixed `checked`
    SystemVariable, // page number, page count, print date
    Image,          // a picture file or picture bytes set by the program
    DataImage,      // a picture field of a table
    Chart,          // a picture the program draws (placeholder until then)
    Line,
    Frame,          // an empty rectangle
    Shape           // rectangle, rounded rectangle or ellipse, optionally filled
};

enum class Align { Left, Center, Right };
enum class LineDirection { Horizontal, Vertical };
enum class ShapeKind { Rectangle, RoundRect, Ellipse };
enum class SystemVariableKind { PageNumber, PageCount, PageNofM, PrintDate, PrintDateTime };

struct Font {
    std::string family = "DejaVu Sans";
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct ReportComponent {
    std::string name;
    ComponentKind kind = ComponentKind::Label;
    // Position in the band and size, millimetres.
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string caption;       // Label, Memo; CheckBox text beside the box
    std::string table;         // data components: empty means the band's table
    std::string field;         // data components
    std::string displayFormat; // number mask; empty uses the field's own
    Font font;
    Align align = Align::Left;
    bool wordWrap = false;
    bool checked = false;      // CheckBox without a field
    SystemVariableKind variable = SystemVariableKind::PageNumber;
    LineDirection direction = LineDirection::Horizontal;
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 0.2;     // millimetres
    std::string color = "#000000";
    std::string fillColor;     // empty: not filled
    // Pictures: a file (absolute, or relative to the template's folder) or the
    // encoded bytes of a picture the program made; drawn keeping proportions when
    // keepAspect, against the right edge when alignRight.
    std::string pictureFile;
    std::string pictureData;
    bool keepAspect = true;
    // Memo and data memo: the box (and its band) grows to fit the text; what lies
    // below it in the band moves down by as much.
    bool stretch = false;
    // Called with the text a data component is about to print; may change it.
    std::function<void(const ReportComponent&, std::string& text)> onGetText;
};

enum class BandKind { Title, PageHeader, Detail, SubReport, Summary, PageFooter };

struct ReportBand {
    BandKind kind = BandKind::Detail;
    std::string name;
    double height = 0; // millimetres
    bool visible = true;
    std::string table; // Detail and SubReport: the record table printed
    std::vector<ReportComponent> components;
    // SubReport only: its own title, detail and summary bands.
    std::vector<ReportBand> bands;
    // SubReport only: printed beside the body element before it, in the region
    // from `left` (millimetres from the band's left edge, `width` wide), starting
    // `top` below where that element began; the next element starts below the
    // longer of the two.
    bool beside = false;
    double left = 0, top = 0, width = 0;
};

struct PageLayout {
    double width = 210, height = 297; // millimetres, as oriented
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
};

class ReportTemplate {
public:
    std::string name;
    // Language of the preview's texts ("fr", "en", "es", "it").
    std::string language = "fr";
    PageLayout page;
    std::vector<ReportBand> bands;
    // Folder of the file the template came from (with a trailing separator), for
    // pictures named relatively.
    std::string folder;

    // The component of that name in any band or sub-report; null when none.
    ReportComponent* findComponent(std::string_view name);
    const ReportComponent* findComponent(std::string_view name) const;
    // The band or sub-report of that name; null when none.
    ReportBand* findBand(std::string_view name);
    // Every component, bands in order.
    std::vector<ReportComponent*> components();
};

// Reads a template from its text. On failure returns false, leaves result
// untouched and sets error to a readable reason.
bool parseTemplate(std::string_view text, ReportTemplate& result, std::string& error);
// Reads a template file (at most 4 MB). On failure returns false with a reason.
bool loadTemplateFile(const std::string& path, ReportTemplate& result, std::string& error);

// Moves and sizes a logo box for a picture of that size in millimetres, keeping
// the box's right edge: a narrower picture keeps its own width; a wider one less
// than twice as wide as high takes the box's height and its proportional width;
// a wider, flatter one keeps the box.
void fitLogoBox(ReportComponent& box, double pictureWidthMm, double pictureHeightMm);

} // namespace vx::report
