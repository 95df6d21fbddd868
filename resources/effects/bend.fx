# Bend: the picture bends about "Center" like a stalk held at its root: a point at square
# distance r turns by "Angle" * r * (1 + "Bend" * r), so the centre stays put and the far
# parts swing most. "Scale" is (aspect / S, 1 / S, S / aspect, S): into square units and back.
# "Main" draws the effect's own grid (its region only), "MainFX" the picture quad.
# Parameters: Background, Mask; Scale (4), Center (2), Angle, Bend, MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment bend

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment bend

glsl bend
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec4 Scale;
uniform vec2 Center;
uniform float Angle;
uniform float Bend;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 p = (uv - Center) * Scale.xy;
  float r = length(p);
  float a = -Angle * r * (1.0 + Bend * r);
  vec2 q = vec2(p.x * cos(a) - p.y * sin(a), p.x * sin(a) + p.y * cos(a));
  vec3 c = texture(Background, Center + q * Scale.zw).rgb;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
