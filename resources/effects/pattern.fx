# Pattern brush: a picture tiled over the layer and laid on the background by its alpha.
# Tile coordinates are the picture's texture coordinates through "coord_transf" (tile
# scales, mirroring and the turn, row vector times matrix); "scale" (tile width over
# height) makes the turn rigid for tiles that are not square; "offset" shifts in tiles.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Mask, Pattern; scale (2), offset (2), coord_transf (4), MaskOn.

sampler Background linear clamp
sampler Mask linear clamp
sampler Pattern linear wrap

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    fragment pattern_over

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment pattern

glsl common
uniform sampler2D Mask;
uniform sampler2D Pattern;
uniform vec2 scale;
uniform vec2 offset;
uniform float coord_transf[4];
uniform float MaskOn;
// The tile at `uv`, its alpha times the mask's.
vec4 Tile(vec2 uv) {
  vec2 s = uv * scale;
  vec2 t = vec2(s.x * coord_transf[0] + s.y * coord_transf[2], s.x * coord_transf[1] + s.y * coord_transf[3]) / scale;
  vec4 p = texture(Pattern, t + offset);
  return vec4(p.rgb, (MaskOn > 0.5 ? texture(Mask, uv).r : 1.0) * p.a);
}
end

glsl pattern
uniform sampler2D Background;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec4 p = Tile(uv);
  o_color = vec4(mix(texture(Background, uv).rgb, p.rgb, p.a), 1.0);
}
end

glsl pattern_over
void main() { o_color = Tile(v_texcoord0.xy); }
end
