# Heat haze over the finished slide: a bump map scrolled diagonally offsets the scene lookup.
# Parameters: SceneTex, Bumpmap (textures); "stenght" (offset strength), "Offset" (scroll,
# 2 floats), "bump_scale" (bump map tiling, 2 floats).

sampler SceneTex linear clamp
sampler Bumpmap linear wrap

technique BumpmapDistortLow2
  pass
    blend off
    cull none
    depth off
    fragment distort

glsl distort
uniform sampler2D SceneTex;
uniform sampler2D Bumpmap;
uniform float stenght;
uniform vec2 Offset;
uniform vec2 bump_scale;
void main() {
  vec2 uv = v_texcoord0.xy;
  // Two lookups scrolled against each other keep the ripples from sliding as one sheet.
  vec2 a = texture(Bumpmap, uv * bump_scale + Offset).rg;
  vec2 b = texture(Bumpmap, uv * bump_scale * 0.7 - Offset * 0.5).gr;
  vec2 d = (a + b - 1.0) * stenght;
  o_color = vec4(texture(SceneTex, uv + d).rgb, 1.0);
}
end
