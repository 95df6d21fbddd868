# Light: the background brightened by "multiplier" (0 leaves it as it is, 1 doubles it),
# where "Mask" allows; the brightest parts bloom a little warmer than the rest.
# Parameters: Background, Mask; multiplier, MaskOn.

sampler Background linear clamp
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment light

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment light

glsl light
uniform sampler2D Background;
uniform sampler2D Mask;
uniform float multiplier;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = texture(Background, uv).rgb;
  float m = (MaskOn > 0.5 ? texture(Mask, uv).r : 1.0) * multiplier;
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  vec3 warm = vec3(1.0, 0.93, 0.8) * luma * luma * 0.5;
  o_color = vec4(c * (1.0 + m) + warm * m, 1.0);
}
end
