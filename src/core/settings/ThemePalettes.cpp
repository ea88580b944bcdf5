/*
 * Holds the colours of ten schemes as eighteen functions, each building its MorvanePalette once,
 * on first call, and handing back a reference to that one object. The bodies work alike: hex
 * literals go through SrgbColor::hex into sixteen named roles, and MorvanePalette::make takes them
 * together with a polarity. ThemeCatalog calls the functions while it builds its list and copies
 * the results into its themes as light and dark halves. The functions share no constants, so a
 * colour used in two roles or two palettes is written out each time, and an edit to one leaves the
 * others as they were.
 */
#include "core/settings/ThemePalettes.hpp"

// Each scheme's own published colours; which colour fills which role follows the role
// meanings (canvas deepest, surfaces and borders in the scheme's background ramp, text in
// its foreground ramp; branch an orange or yellow, path a green or aqua, positive a green,
// hash a purple or pink, command a cyan or blue, negative a red).

namespace morvane::ThemePalettes {
namespace {

using C = SrgbColor;
using Polarity = MorvanePalette::Polarity;

} // namespace

// The dark half of the theme "tokyo-night". Its surfaces get lighter from surfaceSunken (0x16161E)
// through canvas and surface to surfaceRaised, while text gets darker from primary to tertiary, so
// weaker text moves toward the background.
const MorvanePalette &tokyoNight()
{
    // C::hex splits a literal into bytes, red first, at opacity 1: 0x1A1B26 becomes red 26, green
    // 27, blue 38. C++20 wants these designated initialisers in the order in which the roles are
    // declared. A role left out is not an error in itself but takes its default, so a new palette
    // should be checked for all sixteen.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x1A1B26),
                                                 .surface = C::hex(0x1F2335),
                                                 .surfaceRaised = C::hex(0x292E42),
                                                 .surfaceSunken = C::hex(0x16161E),
                                                 .border = C::hex(0x292E42),
                                                 .borderStrong = C::hex(0x414868),
                                                 .textPrimary = C::hex(0xC0CAF5),
                                                 .textSecondary = C::hex(0xA9B1D6),
                                                 .textTertiary = C::hex(0x565F89),
                                                 .accent = C::hex(0x7AA2F7),
                                                 .branch = C::hex(0xFF9E64),
                                                 .path = C::hex(0x9ECE6A),
                                                 .hash = C::hex(0xBB9AF7),
                                                 .command = C::hex(0x7DCFFF),
                                                 .positive = C::hex(0x9ECE6A),
                                                 .negative = C::hex(0xF7768E),
                                             });
    // The object lives until static objects are destroyed at exit, so callers may keep the
    // reference until then. The language runs the initialisation once even when several threads
    // make the first call together.
    return value;
}

// The light partner of tokyoNight. The text ramp runs the other way from the dark palettes:
// primary is the darkest and tertiary the palest, so that here too weaker text moves toward the
// background.
const MorvanePalette &tokyoNightDay()
{
    // surface (0xE9E9ED) is a little lighter than canvas (0xE1E2E7), while surfaceRaised and
    // surfaceSunken are both darker, so raised does not mean lighter here. accent and textPrimary
    // are both blues; accent is the stronger one, with green 0x7D and blue 0xE9 against 0x60 and
    // 0xBF.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xE1E2E7),
                                                  .surface = C::hex(0xE9E9ED),
                                                  .surfaceRaised = C::hex(0xD0D5E3),
                                                  .surfaceSunken = C::hex(0xD5D6DB),
                                                  .border = C::hex(0xCACCD4),
                                                  .borderStrong = C::hex(0xA8AECB),
                                                  .textPrimary = C::hex(0x3760BF),
                                                  .textSecondary = C::hex(0x6172B0),
                                                  .textTertiary = C::hex(0x848CB5),
                                                  .accent = C::hex(0x2E7DE9),
                                                  .branch = C::hex(0xB15C00),
                                                  .path = C::hex(0x587539),
                                                  .hash = C::hex(0x9854F1),
                                                  .command = C::hex(0x007197),
                                                  .positive = C::hex(0x587539),
                                                  .negative = C::hex(0xF52A65),
                                              });
    return value;
}

// The six background and border colours all differ and form one ramp: sunken 0x010409, canvas,
// surface, raised, border, then the strong border 0x484F58, each lighter than the one before. A
// new value has to stay between its neighbours to keep that order.
const MorvanePalette &githubDark()
{
    // Secondary and tertiary text are close: 0x7D8590 is fifteen above 0x6E7681 in each byte (0x7D
    // - 0x6E = 15), so a small change to either can merge or swap the two levels.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x0D1117),
                                                 .surface = C::hex(0x161B22),
                                                 .surfaceRaised = C::hex(0x21262D),
                                                 .surfaceSunken = C::hex(0x010409),
                                                 .border = C::hex(0x30363D),
                                                 .borderStrong = C::hex(0x484F58),
                                                 .textPrimary = C::hex(0xE6EDF3),
                                                 .textSecondary = C::hex(0x7D8590),
                                                 .textTertiary = C::hex(0x6E7681),
                                                 .accent = C::hex(0x2F81F7),
                                                 .branch = C::hex(0xDB6D28),
                                                 .path = C::hex(0x3FB950),
                                                 .hash = C::hex(0xA371F7),
                                                 .command = C::hex(0x79C0FF),
                                                 .positive = C::hex(0x3FB950),
                                                 .negative = C::hex(0xF85149),
                                             });
    return value;
}

// canvas is pure white, so no other background can be lighter, and each step from surface to
// borderStrong gets darker. surfaceRaised (0xEAEEF2) therefore lies between surface and
// surfaceSunken, not above the canvas.
const MorvanePalette &githubLight()
{
    // Secondary and tertiary text are even closer than in githubDark: 9, 10 and 11 apart in red,
    // green and blue. The coloured roles are darker than their partners there, which keeps their
    // contrast on white; positive, for one, goes from 0x3FB950 to 0x1A7F37.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xFFFFFF),
                                                  .surface = C::hex(0xF6F8FA),
                                                  .surfaceRaised = C::hex(0xEAEEF2),
                                                  .surfaceSunken = C::hex(0xE1E4E8),
                                                  .border = C::hex(0xD0D7DE),
                                                  .borderStrong = C::hex(0xAFB8C1),
                                                  .textPrimary = C::hex(0x1F2328),
                                                  .textSecondary = C::hex(0x656D76),
                                                  .textTertiary = C::hex(0x6E7781),
                                                  .accent = C::hex(0x0969DA),
                                                  .branch = C::hex(0xBC4C00),
                                                  .path = C::hex(0x1A7F37),
                                                  .hash = C::hex(0x8250DF),
                                                  .command = C::hex(0x0550AE),
                                                  .positive = C::hex(0x1A7F37),
                                                  .negative = C::hex(0xD1242F),
                                              });
    return value;
}

// surface (0x181825) is darker than canvas (0x1E1E2E), unlike in tokyoNight, and surfaceSunken is
// darker still at 0x11111B. Of the three surfaces only surfaceRaised is lighter than the canvas,
// so drawing code cannot rely on a dark palette's surface being lighter than what lies under it.
const MorvanePalette &catppuccinMocha()
{
    // border repeats surfaceRaised, 0x313244, so a line drawn on a raised surface needs
    // borderStrong (0x45475A) to stand out. accent is a purple and hash a pink, which keeps these
    // two roles apart.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x1E1E2E),
                                                 .surface = C::hex(0x181825),
                                                 .surfaceRaised = C::hex(0x313244),
                                                 .surfaceSunken = C::hex(0x11111B),
                                                 .border = C::hex(0x313244),
                                                 .borderStrong = C::hex(0x45475A),
                                                 .textPrimary = C::hex(0xCDD6F4),
                                                 .textSecondary = C::hex(0xA6ADC8),
                                                 .textTertiary = C::hex(0x7F849C),
                                                 .accent = C::hex(0xCBA6F7),
                                                 .branch = C::hex(0xFAB387),
                                                 .path = C::hex(0xA6E3A1),
                                                 .hash = C::hex(0xF5C2E7),
                                                 .command = C::hex(0x89DCEB),
                                                 .positive = C::hex(0xA6E3A1),
                                                 .negative = C::hex(0xF38BA8),
                                             });
    return value;
}

// The light partner of catppuccinMocha, with the same pairs of equal roles: border matches
// surfaceRaised, and path matches positive. Each role has its own literal, so both lines of a pair
// must change if they are to stay equal.
const MorvanePalette &catppuccinLatte()
{
    // Brightness falls from canvas through surface and surfaceSunken to surfaceRaised (0xCCD0DA),
    // which makes raised the darkest of the surfaces. hash and accent differ most clearly in red,
    // 234 against 136.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xEFF1F5),
                                                  .surface = C::hex(0xE6E9EF),
                                                  .surfaceRaised = C::hex(0xCCD0DA),
                                                  .surfaceSunken = C::hex(0xDCE0E8),
                                                  .border = C::hex(0xCCD0DA),
                                                  .borderStrong = C::hex(0xBCC0CC),
                                                  .textPrimary = C::hex(0x4C4F69),
                                                  .textSecondary = C::hex(0x6C6F85),
                                                  .textTertiary = C::hex(0x8C8FA1),
                                                  .accent = C::hex(0x8839EF),
                                                  .branch = C::hex(0xFE640B),
                                                  .path = C::hex(0x40A02B),
                                                  .hash = C::hex(0xEA76CB),
                                                  .command = C::hex(0x04A5E5),
                                                  .positive = C::hex(0x40A02B),
                                                  .negative = C::hex(0xD20F39),
                                              });
    return value;
}

// The catalogue gives this palette no light partner, so forcesPolarity() is true for its theme and
// these colours are shown even when light is wanted. A change here thus reaches users of both
// appearances.
const MorvanePalette &dracula()
{
    // borderStrong and textTertiary share 0x6272A4, so the strongest line and the weakest text
    // have equal weight. surface lies below canvas, 0x21222C against 0x282A36, as in
    // catppuccinMocha, but border has a value of its own between surfaceRaised and borderStrong.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x282A36),
                                                 .surface = C::hex(0x21222C),
                                                 .surfaceRaised = C::hex(0x343746),
                                                 .surfaceSunken = C::hex(0x191A21),
                                                 .border = C::hex(0x44475A),
                                                 .borderStrong = C::hex(0x6272A4),
                                                 .textPrimary = C::hex(0xF8F8F2),
                                                 .textSecondary = C::hex(0xC7C9D4),
                                                 .textTertiary = C::hex(0x6272A4),
                                                 .accent = C::hex(0xBD93F9),
                                                 .branch = C::hex(0xFFB86C),
                                                 .path = C::hex(0x50FA7B),
                                                 .hash = C::hex(0xFF79C6),
                                                 .command = C::hex(0x8BE9FD),
                                                 .positive = C::hex(0x50FA7B),
                                                 .negative = C::hex(0xFF5555),
                                             });
    return value;
}

// The second palette that stands alone in its theme: with light wanted, the theme's missing light
// half makes the choice fall to this one before the app's own light palette is considered.
const MorvanePalette &nord()
{
    // canvas and surfaceSunken are both 0x2E3440, so a sunken area placed on the canvas shows only
    // by its border. border in turn equals surfaceRaised, 0x434C5E. accent and command are near
    // neighbours, 0x88C0D0 and 0x8FBCBB: 7, 4 and 21 apart in red, green and blue.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x2E3440),
                                                 .surface = C::hex(0x3B4252),
                                                 .surfaceRaised = C::hex(0x434C5E),
                                                 .surfaceSunken = C::hex(0x2E3440),
                                                 .border = C::hex(0x434C5E),
                                                 .borderStrong = C::hex(0x4C566A),
                                                 .textPrimary = C::hex(0xECEFF4),
                                                 .textSecondary = C::hex(0xD8DEE9),
                                                 .textTertiary = C::hex(0x616E88),
                                                 .accent = C::hex(0x88C0D0),
                                                 .branch = C::hex(0xD08770),
                                                 .path = C::hex(0xA3BE8C),
                                                 .hash = C::hex(0xB48EAD),
                                                 .command = C::hex(0x8FBCBB),
                                                 .positive = C::hex(0xA3BE8C),
                                                 .negative = C::hex(0xBF616A),
                                             });
    return value;
}

// accent takes an orange, 0xFE8019, and branch a yellow, 0xFABD2F. Moving branch to the orange
// would make the two roles look the same.
const MorvanePalette &gruvboxDark()
{
    // path and command are both greenish, and the blue byte does most to separate them: 0x26 in
    // path against 0x7C in command. The surfaces rise in even, small steps from sunken 0x1D2021
    // over canvas 0x282828 and surface 0x32302F to raised 0x3C3836, which border repeats.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x282828),
                                                 .surface = C::hex(0x32302F),
                                                 .surfaceRaised = C::hex(0x3C3836),
                                                 .surfaceSunken = C::hex(0x1D2021),
                                                 .border = C::hex(0x3C3836),
                                                 .borderStrong = C::hex(0x504945),
                                                 .textPrimary = C::hex(0xEBDBB2),
                                                 .textSecondary = C::hex(0xBDAE93),
                                                 .textTertiary = C::hex(0x928374),
                                                 .accent = C::hex(0xFE8019),
                                                 .branch = C::hex(0xFABD2F),
                                                 .path = C::hex(0xB8BB26),
                                                 .hash = C::hex(0xD3869B),
                                                 .command = C::hex(0x8EC07C),
                                                 .positive = C::hex(0xB8BB26),
                                                 .negative = C::hex(0xFB4934),
                                             });
    return value;
}

// Some tones swap jobs with gruvboxDark: 0xEBDBB2 is primary text there but raised surface and
// border here, and 0x3C3836 goes the other way. textTertiary is 0x928374 in both, a middle tone
// that lies between primary text and canvas in either polarity.
const MorvanePalette &gruvboxLight()
{
    // surface differs from canvas mainly in blue, 215 against 199, which makes it the paler of the
    // two. accent (0xAF3A03) and negative (0x9D0006) are both dark and reddish; green, 0x3A
    // against 0x00, is what chiefly tells them apart, so keep that gap when adjusting either.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xFBF1C7),
                                                  .surface = C::hex(0xF9F5D7),
                                                  .surfaceRaised = C::hex(0xEBDBB2),
                                                  .surfaceSunken = C::hex(0xF2E5BC),
                                                  .border = C::hex(0xEBDBB2),
                                                  .borderStrong = C::hex(0xD5C4A1),
                                                  .textPrimary = C::hex(0x3C3836),
                                                  .textSecondary = C::hex(0x665C54),
                                                  .textTertiary = C::hex(0x928374),
                                                  .accent = C::hex(0xAF3A03),
                                                  .branch = C::hex(0xB57614),
                                                  .path = C::hex(0x79740E),
                                                  .hash = C::hex(0x8F3F71),
                                                  .command = C::hex(0x427B58),
                                                  .positive = C::hex(0x79740E),
                                                  .negative = C::hex(0x9D0006),
                                              });
    return value;
}

// The seven coloured roles, accent to negative, have the same values as in solarizedLight; only
// backgrounds, borders and text differ between the two. An edit to one of the seven has to be made
// in both functions if the pair is to stay in step.
const MorvanePalette &solarizedDark()
{
    // Few tones cover many roles: 0x586E75 is raised surface, border and tertiary text, and
    // 0x002B36 is both canvas and sunken surface. Before changing one of these lines, decide
    // whether the roles that match it should follow.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x002B36),
                                                 .surface = C::hex(0x073642),
                                                 .surfaceRaised = C::hex(0x586E75),
                                                 .surfaceSunken = C::hex(0x002B36),
                                                 .border = C::hex(0x586E75),
                                                 .borderStrong = C::hex(0x657B83),
                                                 .textPrimary = C::hex(0x93A1A1),
                                                 .textSecondary = C::hex(0x839496),
                                                 .textTertiary = C::hex(0x586E75),
                                                 .accent = C::hex(0x268BD2),
                                                 .branch = C::hex(0xCB4B16),
                                                 .path = C::hex(0x859900),
                                                 .hash = C::hex(0xD33682),
                                                 .command = C::hex(0x2AA198),
                                                 .positive = C::hex(0x859900),
                                                 .negative = C::hex(0xDC322F),
                                             });
    return value;
}

// The neutral tones trade places with solarizedDark: 0x073642 is surface there and primary text
// here, while 0x93A1A1 is primary text there and serves as raised surface, border and tertiary
// text here.
const MorvanePalette &solarizedLight()
{
    // surface and surfaceSunken share 0xEEE8D5, so both are one step darker than the canvas
    // (0xFDF6E3), and a sunken area inside a surface shows only by its border. borderStrong is
    // darker than border, as in the other light palettes.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xFDF6E3),
                                                  .surface = C::hex(0xEEE8D5),
                                                  .surfaceRaised = C::hex(0x93A1A1),
                                                  .surfaceSunken = C::hex(0xEEE8D5),
                                                  .border = C::hex(0x93A1A1),
                                                  .borderStrong = C::hex(0x839496),
                                                  .textPrimary = C::hex(0x073642),
                                                  .textSecondary = C::hex(0x586E75),
                                                  .textTertiary = C::hex(0x93A1A1),
                                                  .accent = C::hex(0x268BD2),
                                                  .branch = C::hex(0xCB4B16),
                                                  .path = C::hex(0x859900),
                                                  .hash = C::hex(0xD33682),
                                                  .command = C::hex(0x2AA198),
                                                  .positive = C::hex(0x859900),
                                                  .negative = C::hex(0xDC322F),
                                              });
    return value;
}

// Two levels lie below the canvas and one above: surfaceSunken 0x181A1F and surface 0x21252B are
// darker than 0x282C34, and surfaceRaised 0x2C313A is lighter by just 4, 5 and 6 in red, green and
// blue. The separate border colour, 0x3E4451, therefore does more than the fill to mark a raised
// area.
const MorvanePalette &oneDark()
{
    // The text levels are unevenly spaced. Primary and secondary differ by 14, 13 and 11 per byte,
    // secondary and tertiary by 65, 66 and 68, so the first two read almost alike and tertiary
    // clearly recedes.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x282C34),
                                                 .surface = C::hex(0x21252B),
                                                 .surfaceRaised = C::hex(0x2C313A),
                                                 .surfaceSunken = C::hex(0x181A1F),
                                                 .border = C::hex(0x3E4451),
                                                 .borderStrong = C::hex(0x4B5263),
                                                 .textPrimary = C::hex(0xABB2BF),
                                                 .textSecondary = C::hex(0x9DA5B4),
                                                 .textTertiary = C::hex(0x5C6370),
                                                 .accent = C::hex(0x61AFEF),
                                                 .branch = C::hex(0xD19A66),
                                                 .path = C::hex(0x98C379),
                                                 .hash = C::hex(0xC678DD),
                                                 .command = C::hex(0x56B6C2),
                                                 .positive = C::hex(0x98C379),
                                                 .negative = C::hex(0xE06C75),
                                             });
    return value;
}

// Backgrounds and borders are near-neutral greys, with blue at most one above red and green, and
// each is darker than the last: canvas, surface, raised, sunken, border, strong border. Raised and
// sunken are only five apart (0xEAEAEB, 0xE5E5E6), so a small edit can reverse them.
const MorvanePalette &oneLight()
{
    // textTertiary sits nearer to the canvas than to primary text: its red is 160, which is 90
    // below the canvas at 250 and 104 above primary at 56. Making it any paler costs legibility
    // first.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xFAFAFA),
                                                  .surface = C::hex(0xF2F2F2),
                                                  .surfaceRaised = C::hex(0xEAEAEB),
                                                  .surfaceSunken = C::hex(0xE5E5E6),
                                                  .border = C::hex(0xDBDBDC),
                                                  .borderStrong = C::hex(0xC2C2C3),
                                                  .textPrimary = C::hex(0x383A42),
                                                  .textSecondary = C::hex(0x696C77),
                                                  .textTertiary = C::hex(0xA0A1A7),
                                                  .accent = C::hex(0x4078F2),
                                                  .branch = C::hex(0x986801),
                                                  .path = C::hex(0x50A14F),
                                                  .hash = C::hex(0xA626A4),
                                                  .command = C::hex(0x0184BC),
                                                  .positive = C::hex(0x50A14F),
                                                  .negative = C::hex(0xE45649),
                                              });
    return value;
}

// path and positive are 0x9CCFD8, where blue is the highest byte, so neither is a plain green in
// this palette. command (0x3E8FB0) has a similar hue and is told from them by being much darker.
const MorvanePalette &rosePineMoon()
{
    // canvas equals surfaceSunken and surfaceRaised equals border, which leaves four tones for six
    // roles: 0x232136, 0x2A273F, 0x393552 and 0x56526E. hash and negative have nearly the same
    // red, 0xEA and 0xEB; the green byte, 154 against 111, separates them.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x232136),
                                                 .surface = C::hex(0x2A273F),
                                                 .surfaceRaised = C::hex(0x393552),
                                                 .surfaceSunken = C::hex(0x232136),
                                                 .border = C::hex(0x393552),
                                                 .borderStrong = C::hex(0x56526E),
                                                 .textPrimary = C::hex(0xE0DEF4),
                                                 .textSecondary = C::hex(0x908CAA),
                                                 .textTertiary = C::hex(0x6E6A86),
                                                 .accent = C::hex(0xC4A7E7),
                                                 .branch = C::hex(0xF6C177),
                                                 .path = C::hex(0x9CCFD8),
                                                 .hash = C::hex(0xEA9A97),
                                                 .command = C::hex(0x3E8FB0),
                                                 .positive = C::hex(0x9CCFD8),
                                                 .negative = C::hex(0xEB6F92),
                                             });
    return value;
}

// The light partner of rosePineMoon in the catalogue. As there, path and positive share a colour
// that leans to blue, 0x56949F, so positive should not be expected to look green in either half of
// the theme.
const MorvanePalette &rosePineDawn()
{
    // surface (0xFFFAF3) is the one background lighter than the canvas (0xFAF4ED). surfaceSunken
    // and surfaceRaised almost meet: 0xF4EDE8 is only 2, 4 and 7 above 0xF2E9E1, and border
    // repeats the latter.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xFAF4ED),
                                                  .surface = C::hex(0xFFFAF3),
                                                  .surfaceRaised = C::hex(0xF2E9E1),
                                                  .surfaceSunken = C::hex(0xF4EDE8),
                                                  .border = C::hex(0xF2E9E1),
                                                  .borderStrong = C::hex(0xCECACD),
                                                  .textPrimary = C::hex(0x575279),
                                                  .textSecondary = C::hex(0x797593),
                                                  .textTertiary = C::hex(0x9893A5),
                                                  .accent = C::hex(0x907AA9),
                                                  .branch = C::hex(0xEA9D34),
                                                  .path = C::hex(0x56949F),
                                                  .hash = C::hex(0xD7827E),
                                                  .command = C::hex(0x286983),
                                                  .positive = C::hex(0x56949F),
                                                  .negative = C::hex(0xB4637A),
                                              });
    return value;
}

// This palette and everforestLight are the two in which positive differs from path. Here positive
// equals accent, 0xA7C080, and path has its own 0x83C092, so treating path and positive as one
// colour would hold for the other sixteen palettes only.
const MorvanePalette &everforestDark()
{
    // borderStrong is a faint step above border, 10, 10 and 11 per byte, since border already
    // equals surfaceRaised. path and command are close in red and green (4 and 5 apart) and rely
    // on blue, 0x92 against 0xB3, to look different.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::dark, {
                                                 .canvas = C::hex(0x2D353B),
                                                 .surface = C::hex(0x343F44),
                                                 .surfaceRaised = C::hex(0x3D484D),
                                                 .surfaceSunken = C::hex(0x232A2E),
                                                 .border = C::hex(0x3D484D),
                                                 .borderStrong = C::hex(0x475258),
                                                 .textPrimary = C::hex(0xD3C6AA),
                                                 .textSecondary = C::hex(0x9DA9A0),
                                                 .textTertiary = C::hex(0x859289),
                                                 .accent = C::hex(0xA7C080),
                                                 .branch = C::hex(0xE69875),
                                                 .path = C::hex(0x83C092),
                                                 .hash = C::hex(0xD699B6),
                                                 .command = C::hex(0x7FBBB3),
                                                 .positive = C::hex(0xA7C080),
                                                 .negative = C::hex(0xE67E80),
                                             });
    return value;
}

// canvas has the same value as in solarizedLight, 0xFDF6E3, but the tones below it are this
// palette's own. Surface, raised, sunken, border and strong border each get darker, with no two
// equal, whereas everforestDark uses one tone for raised and border.
const MorvanePalette &everforestLight()
{
    // positive follows accent (0x8DA101) and path stands apart (0x35A77C), as in the dark half, so
    // a new accent needs the same change in positive to keep that match. Secondary and tertiary
    // text are 17, 14 and 16 apart per byte, a narrow gap to preserve.
    static const MorvanePalette value =
        MorvanePalette::make(Polarity::light, {
                                                  .canvas = C::hex(0xFDF6E3),
                                                  .surface = C::hex(0xF4F0D9),
                                                  .surfaceRaised = C::hex(0xEFEBD4),
                                                  .surfaceSunken = C::hex(0xE6E2CC),
                                                  .border = C::hex(0xE0DCC7),
                                                  .borderStrong = C::hex(0xBDC3AF),
                                                  .textPrimary = C::hex(0x5C6A72),
                                                  .textSecondary = C::hex(0x829181),
                                                  .textTertiary = C::hex(0x939F91),
                                                  .accent = C::hex(0x8DA101),
                                                  .branch = C::hex(0xF57D26),
                                                  .path = C::hex(0x35A77C),
                                                  .hash = C::hex(0xDF69BA),
                                                  .command = C::hex(0x3A94C5),
                                                  .positive = C::hex(0x8DA101),
                                                  .negative = C::hex(0xF85552),
                                              });
    return value;
}

} // namespace morvane::ThemePalettes
