#pragma once

/// @file
/// RGB colours and the named colour table.

namespace KIVO {
/// An opaque RGB colour, each channel from 0 to 1.
struct Colour {
  /// Black.
  Colour() = default;
  /// From three channels, each 0 to 1.
  Colour(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
  /// Reads three floats: red, green, blue (e.g. one of COLOURS).
  Colour(const float* rgb) : r(rgb[0]), g(rgb[1]), b(rgb[2]) {}

  float r = 0.0f; ///< red, 0 to 1
  float g = 0.0f; ///< green, 0 to 1
  float b = 0.0f; ///< blue, 0 to 1
};

/// The CSS named colours, each 0..255 channel divided by 255 and rounded
/// to three decimals.
namespace COLOURS {
///@{
/// Red, green and blue of the colour of that name, each 0 to 1.
constexpr float ALICEBLUE[3] = {0.941f, 0.973f, 1.000f};
constexpr float ANTIQUEWHITE[3] = {0.980f, 0.922f, 0.843f};
constexpr float AQUA[3] = {0.000f, 1.000f, 1.000f};
constexpr float AQUAMARINE[3] = {0.498f, 1.000f, 0.831f};
constexpr float AZURE[3] = {0.941f, 1.000f, 1.000f};
constexpr float BEIGE[3] = {0.961f, 0.961f, 0.863f};
constexpr float BISQUE[3] = {1.000f, 0.894f, 0.769f};
constexpr float BLACK[3] = {0.000f, 0.000f, 0.000f};
constexpr float BLANCHEDALMOND[3] = {1.000f, 0.922f, 0.804f};
constexpr float BLUE[3] = {0.000f, 0.000f, 1.000f};
constexpr float BLUEVIOLET[3] = {0.541f, 0.169f, 0.886f};
constexpr float BROWN[3] = {0.647f, 0.165f, 0.165f};
constexpr float BURLYWOOD[3] = {0.871f, 0.722f, 0.529f};
constexpr float CADETBLUE[3] = {0.373f, 0.620f, 0.627f};
constexpr float CHARTREUSE[3] = {0.498f, 1.000f, 0.000f};
constexpr float CHOCOLATE[3] = {0.824f, 0.412f, 0.118f};
constexpr float CORAL[3] = {1.000f, 0.498f, 0.314f};
constexpr float CORNFLOWERBLUE[3] = {0.392f, 0.584f, 0.929f};
constexpr float CORNSILK[3] = {1.000f, 0.973f, 0.863f};
constexpr float CRIMSON[3] = {0.863f, 0.078f, 0.235f};
constexpr float CYAN[3] = {0.000f, 1.000f, 1.000f};
constexpr float DARKBLUE[3] = {0.000f, 0.000f, 0.545f};
constexpr float DARKCYAN[3] = {0.000f, 0.545f, 0.545f};
constexpr float DARKGOLDENROD[3] = {0.722f, 0.525f, 0.043f};
constexpr float DARKGRAY[3] = {0.663f, 0.663f, 0.663f};
constexpr float DARKGREEN[3] = {0.000f, 0.392f, 0.000f};
constexpr float DARKGREY[3] = {0.663f, 0.663f, 0.663f};
constexpr float DARKKHAKI[3] = {0.741f, 0.718f, 0.420f};
constexpr float DARKMAGENTA[3] = {0.545f, 0.000f, 0.545f};
constexpr float DARKOLIVEGREEN[3] = {0.333f, 0.420f, 0.184f};
constexpr float DARKORANGE[3] = {1.000f, 0.549f, 0.000f};
constexpr float DARKORCHID[3] = {0.600f, 0.196f, 0.800f};
constexpr float DARKRED[3] = {0.545f, 0.000f, 0.000f};
constexpr float DARKSALMON[3] = {0.914f, 0.588f, 0.478f};
constexpr float DARKSEAGREEN[3] = {0.561f, 0.737f, 0.561f};
constexpr float DARKSLATEBLUE[3] = {0.282f, 0.239f, 0.545f};
constexpr float DARKSLATEGRAY[3] = {0.184f, 0.310f, 0.310f};
constexpr float DARKTURQUOISE[3] = {0.000f, 0.808f, 0.820f};
constexpr float DARKVIOLET[3] = {0.580f, 0.000f, 0.827f};
constexpr float DEEPPINK[3] = {1.000f, 0.078f, 0.576f};
constexpr float DEEPSKYBLUE[3] = {0.000f, 0.749f, 1.000f};
constexpr float DIMGRAY[3] = {0.412f, 0.412f, 0.412f};
constexpr float DIMGREY[3] = {0.412f, 0.412f, 0.412f};
constexpr float DODGERBLUE[3] = {0.118f, 0.565f, 1.000f};
constexpr float FIREBRICK[3] = {0.698f, 0.133f, 0.133f};
constexpr float FLORALWHITE[3] = {1.000f, 0.980f, 0.941f};
constexpr float FORESTGREEN[3] = {0.133f, 0.545f, 0.133f};
constexpr float FUCHSIA[3] = {1.000f, 0.000f, 1.000f};
constexpr float GAINSBORO[3] = {0.863f, 0.863f, 0.863f};
constexpr float GHOSTWHITE[3] = {0.973f, 0.973f, 1.000f};
constexpr float GOLD[3] = {1.000f, 0.843f, 0.000f};
constexpr float GOLDENROD[3] = {0.855f, 0.647f, 0.125f};
constexpr float GRAY[3] = {0.502f, 0.502f, 0.502f};
constexpr float GREEN[3] = {0.000f, 0.502f, 0.000f};
constexpr float GREENYELLOW[3] = {0.678f, 1.000f, 0.184f};
constexpr float GREY[3] = {0.502f, 0.502f, 0.502f};
constexpr float HONEYDEW[3] = {0.941f, 1.000f, 0.941f};
constexpr float HOTPINK[3] = {1.000f, 0.412f, 0.706f};
constexpr float INDIANRED[3] = {0.804f, 0.361f, 0.361f};
constexpr float INDIGO[3] = {0.294f, 0.000f, 0.510f};
constexpr float IVORY[3] = {1.000f, 1.000f, 0.941f};
constexpr float KHAKI[3] = {0.941f, 0.902f, 0.549f};
constexpr float LAVENDER[3] = {0.902f, 0.902f, 0.980f};
constexpr float LAVENDERBLUSH[3] = {1.000f, 0.941f, 0.961f};
constexpr float LAWNGREEN[3] = {0.486f, 0.988f, 0.000f};
constexpr float LEMONCHIFFON[3] = {1.000f, 0.980f, 0.804f};
constexpr float LIGHTBLUE[3] = {0.678f, 0.847f, 0.902f};
constexpr float LIGHTCORAL[3] = {0.941f, 0.502f, 0.502f};
constexpr float LIGHTCYAN[3] = {0.878f, 1.000f, 1.000f};
constexpr float LIGHTGOLDENRODYELLOW[3] = {0.980f, 0.980f, 0.824f};
constexpr float LIGHTGRAY[3] = {0.827f, 0.827f, 0.827f};
constexpr float LIGHTGREEN[3] = {0.565f, 0.933f, 0.565f};
constexpr float LIGHTGREY[3] = {0.827f, 0.827f, 0.827f};
constexpr float LIGHTPINK[3] = {1.000f, 0.714f, 0.757f};
constexpr float LIGHTSALMON[3] = {1.000f, 0.627f, 0.478f};
constexpr float LIGHTSEAGREEN[3] = {0.125f, 0.698f, 0.667f};
constexpr float LIGHTSKYBLUE[3] = {0.529f, 0.808f, 0.980f};
constexpr float LIGHTSLATEGRAY[3] = {0.467f, 0.533f, 0.600f};
constexpr float LIGHTSLATEGREY[3] = {0.467f, 0.533f, 0.600f};
constexpr float LIGHTSTEELBLUE[3] = {0.690f, 0.769f, 0.871f};
constexpr float LIGHTYELLOW[3] = {1.000f, 1.000f, 0.878f};
constexpr float LIME[3] = {0.000f, 1.000f, 0.000f};
constexpr float LIMEGREEN[3] = {0.196f, 0.804f, 0.196f};
constexpr float LINEN[3] = {0.980f, 0.941f, 0.902f};
constexpr float MAGENTA[3] = {1.000f, 0.000f, 1.000f};
constexpr float MAROON[3] = {0.502f, 0.000f, 0.000f};
constexpr float MEDIUMAQUAMARINE[3] = {0.400f, 0.804f, 0.667f};
constexpr float MEDIUMBLUE[3] = {0.000f, 0.000f, 0.804f};
constexpr float MEDIUMORCHID[3] = {0.729f, 0.333f, 0.827f};
constexpr float MEDIUMPURPLE[3] = {0.576f, 0.439f, 0.859f};
constexpr float MEDIUMSEAGREEN[3] = {0.235f, 0.702f, 0.443f};
constexpr float MEDIUMSLATEBLUE[3] = {0.482f, 0.408f, 0.933f};
constexpr float MEDIUMSPRINGGREEN[3] = {0.000f, 0.980f, 0.604f};
constexpr float MEDIUMTURQUOISE[3] = {0.282f, 0.820f, 0.800f};
constexpr float MEDIUMVIOLETRED[3] = {0.780f, 0.082f, 0.522f};
constexpr float MIDNIGHTBLUE[3] = {0.098f, 0.098f, 0.439f};
constexpr float MINTCREAM[3] = {0.961f, 1.000f, 0.980f};
constexpr float MISTYROSE[3] = {1.000f, 0.894f, 0.882f};
constexpr float MOCCASIN[3] = {1.000f, 0.894f, 0.710f};
constexpr float NAVAJOWHITE[3] = {1.000f, 0.871f, 0.678f};
constexpr float NAVY[3] = {0.000f, 0.000f, 0.502f};
constexpr float OLDLACE[3] = {0.992f, 0.961f, 0.902f};
constexpr float OLIVE[3] = {0.502f, 0.502f, 0.000f};
constexpr float OLIVEDRAB[3] = {0.420f, 0.557f, 0.137f};
constexpr float ORANGE[3] = {1.000f, 0.647f, 0.000f};
constexpr float ORANGERED[3] = {1.000f, 0.271f, 0.000f};
constexpr float ORCHID[3] = {0.855f, 0.439f, 0.839f};
constexpr float PALEGOLDENROD[3] = {0.933f, 0.910f, 0.667f};
constexpr float PALEGREEN[3] = {0.596f, 0.984f, 0.596f};
constexpr float PALETURQUOISE[3] = {0.686f, 0.933f, 0.933f};
constexpr float PALEVIOLETRED[3] = {0.859f, 0.439f, 0.576f};
constexpr float PAPAYAWHIP[3] = {1.000f, 0.937f, 0.835f};
constexpr float PEACHPUFF[3] = {1.000f, 0.855f, 0.725f};
constexpr float PERU[3] = {0.804f, 0.522f, 0.247f};
constexpr float PINK[3] = {1.000f, 0.753f, 0.796f};
constexpr float PLUM[3] = {0.867f, 0.627f, 0.867f};
constexpr float POWDERBLUE[3] = {0.690f, 0.878f, 0.902f};
constexpr float PURPLE[3] = {0.502f, 0.000f, 0.502f};
constexpr float RED[3] = {1.000f, 0.000f, 0.000f};
constexpr float ROSYBROWN[3] = {0.737f, 0.561f, 0.561f};
constexpr float ROYALBLUE[3] = {0.255f, 0.412f, 0.882f};
constexpr float SADDLEBROWN[3] = {0.545f, 0.271f, 0.075f};
constexpr float SALMON[3] = {0.980f, 0.502f, 0.447f};
constexpr float SANDYBROWN[3] = {0.957f, 0.643f, 0.376f};
constexpr float SEAGREEN[3] = {0.180f, 0.545f, 0.341f};
constexpr float SEASHELL[3] = {1.000f, 0.961f, 0.933f};
constexpr float SIENNA[3] = {0.627f, 0.322f, 0.176f};
constexpr float SILVER[3] = {0.753f, 0.753f, 0.753f};
constexpr float SKYBLUE[3] = {0.529f, 0.808f, 0.922f};
constexpr float SLATEBLUE[3] = {0.416f, 0.353f, 0.804f};
constexpr float SLATEGRAY[3] = {0.439f, 0.502f, 0.565f};
constexpr float SLATEGREY[3] = {0.439f, 0.502f, 0.565f};
constexpr float SNOW[3] = {1.000f, 0.980f, 0.980f};
constexpr float SPRINGGREEN[3] = {0.000f, 1.000f, 0.498f};
constexpr float STEELBLUE[3] = {0.275f, 0.510f, 0.706f};
constexpr float TAN[3] = {0.824f, 0.706f, 0.549f};
constexpr float TEAL[3] = {0.000f, 0.502f, 0.502f};
constexpr float THISTLE[3] = {0.847f, 0.749f, 0.847f};
constexpr float TOMATO[3] = {1.000f, 0.388f, 0.278f};
constexpr float TURQUOISE[3] = {0.251f, 0.878f, 0.816f};
constexpr float VIOLET[3] = {0.933f, 0.510f, 0.933f};
constexpr float WHEAT[3] = {0.961f, 0.871f, 0.702f};
constexpr float WHITE[3] = {1.000f, 1.000f, 1.000f};
constexpr float WHITESMOKE[3] = {0.961f, 0.961f, 0.961f};
constexpr float YELLOW[3] = {1.000f, 1.000f, 0.000f};
constexpr float YELLOWGREEN[3] = {0.604f, 0.804f, 0.196f};
///@}
} // namespace COLOURS
} // namespace KIVO
