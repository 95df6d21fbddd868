# Heat haze over the finished slide: a bump map scrolled diagonally offsets the scene lookup.
# Parameters: SceneTex, Bumpmap, HazeField (textures); "stenght" (offset strength), "Offset"
# (scroll, 2 floats), "bump_scale" (bump map tiling, 2 floats).
# BumpmapDistortLow2 does it in one pass. The flame layer splits it: HazeField writes the
# bump lookups, which change slowly across the slide, into a small target over the haze
# quad's texture space (0.5 + offset / 2 in red and green), and FieldDistort reads that
# target filtered: one lookup per pixel fewer, the same offsets. FieldDistortBand is
# FieldDistort for a slide with nothing drawn over its picture yet: SceneTex is the picture
# itself and the fire band (Band, the flame layer's band target, where BandOn is 1) is added
# where the offset lookup lands inside it, as its additive pass would have put it there.
# BandRect maps the haze quad's coordinates to the band target's: (uv - xy) * zw.

sampler SceneTex linear clamp
sampler Bumpmap linear wrap
sampler HazeField linear clamp
sampler Band linear clamp

technique BumpmapDistortLow2
  pass
    blend off
    cull none
    depth off
    fragment distort

technique HazeField
  pass
    blend off
    cull none
    depth off
    fragment field

technique FieldDistort
  pass
    blend off
    cull none
    depth off
    fragment field_distort

technique FieldDistortBand
  pass
    blend off
    cull none
    depth off
    fragment field_distort_band

glsl common
uniform sampler2D Bumpmap;
uniform vec2 Offset;
uniform vec2 bump_scale;
// Two lookups scrolled against each other keep the ripples from sliding as one sheet;
// the sum of the two, -1 to 1 in each direction.
vec2 Ripple(vec2 uv) {
  vec2 a = texture(Bumpmap, uv * bump_scale + Offset).rg;
  vec2 b = texture(Bumpmap, uv * bump_scale * 0.7 - Offset * 0.5).gr;
  return a + b - 1.0;
}
end

glsl distort
uniform sampler2D SceneTex;
uniform float stenght;
void main() {
  vec2 uv = v_texcoord0.xy;
  o_color = vec4(texture(SceneTex, uv + Ripple(uv) * stenght).rgb, 1.0);
}
end

glsl field
void main() {
  o_color = vec4(Ripple(v_texcoord0.xy) * 0.5 + 0.5, 0.0, 1.0);
}
end

glsl field_distort
uniform sampler2D SceneTex;
uniform sampler2D HazeField;
uniform float stenght;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 d = texture(HazeField, uv).rg * 2.0 - 1.0;
  o_color = vec4(texture(SceneTex, uv + d * stenght).rgb, 1.0);
}
end

glsl field_distort_band
uniform sampler2D SceneTex;
uniform sampler2D HazeField;
uniform sampler2D Band;
uniform float stenght;
uniform float BandOn;
uniform vec4 BandRect;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 d = texture(HazeField, uv).rg * 2.0 - 1.0;
  vec2 s = uv + d * stenght;
  vec3 c = texture(SceneTex, s).rgb;
  vec2 b = (clamp(s, 0.0, 1.0) - BandRect.xy) * BandRect.zw;
  if (BandOn > 0.5 && b.y >= 0.0 && b.y <= 1.0) {
    vec4 f = texture(Band, b);
    c += f.rgb * f.a;
  }
  o_color = vec4(min(c, vec3(1.0)), 1.0);
}
end
