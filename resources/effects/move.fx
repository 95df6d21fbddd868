# Move: the background shifted by "Direction" (square units: x is divided by the picture's
# aspect, taken from "Scale", so a shift is the same number of pixels either way); the
# content moves by +Direction. "Mask" keeps the movement to its region.
# Parameters: Background, Mask; Scale (2), Direction (2), MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment move

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment move

glsl move
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 Scale;
uniform vec2 Direction;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 d = Direction * vec2(Scale.y / Scale.x, 1.0);
  vec3 c = texture(Background, uv - d).rgb;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
