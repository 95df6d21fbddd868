# Background copy: the background drawn shifted by "offset" (texture units; the content moves
# by +offset). The lookup wraps around, so whole-picture shifts change nothing.
# Parameters: Background, Mask; offset (2), MaskOn.

sampler Background linear wrap
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment copy

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment copy

glsl copy
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 offset;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = texture(Background, fract(uv - offset)).rgb;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
