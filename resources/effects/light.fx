# Light: the background brightened by "multiplier" (0 leaves it as it is, 1 doubles it),
# where "Mask" allows; the brightest parts bloom a little warmer than the rest.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Mask; multiplier, MaskOn.
# "MainUnmasked" and "MainFXUnmasked" draw the same without a mask: no mask lookup at all.

sampler Background linear clamp
sampler Mask linear clamp

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    fragment light_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    fragment light_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment light

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    fragment light_unmasked

glsl common
uniform sampler2D Background;
uniform float multiplier;
// The background at `uv` brightened by `m`.
vec3 Lit(vec2 uv, float m) {
  vec3 c = texture(Background, uv).rgb;
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  vec3 warm = vec3(1.0, 0.93, 0.8) * luma * luma * 0.5;
  return c * (1.0 + m) + warm * m;
}
end

glsl light
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  float m = (MaskOn > 0.5 ? texture(Mask, uv).r : 1.0) * multiplier;
  o_color = vec4(Lit(uv, m), 1.0);
}
end

glsl light_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  o_color = vec4(Lit(uv, multiplier), MaskOn > 0.5 ? texture(Mask, uv).r : 1.0);
}
end

glsl light_unmasked
void main() { o_color = vec4(Lit(v_texcoord0.xy, multiplier), 1.0); }
end
