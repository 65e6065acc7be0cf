// The map's pictures: the marker pictures drawn in code, "MapArrow" (an arrow pointing up, white
// with a dark rim, for tinting) and "MapDot" (a white disc with a dark rim), and the names of the
// textures the map cameras draw into, kMapTexture and kMinimapTexture. The host defines them once
// per library and declares all four to each world's content, so scenes may name them.
#pragma once

namespace ravo {

class Content;
class MaterialLibrary;

inline constexpr const char* kMapTexture = "Peta";
inline constexpr const char* kMinimapTexture = "Minimap";

void defineMapPictures(MaterialLibrary& library, Content& content);

}  // namespace ravo
