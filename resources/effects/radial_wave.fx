# Radial wave: rings about "center". Distances are in picture widths ("bg_scale_factor"
# carries the aspect and the zoom); a ring every 2 pi / "frequency", moving one wavelength a
# unit of "time" (outwards when time runs forward). The lookup moves radially by
# "amplitude" times the wave and the crests catch a little light.
# Parameters: Background, Mask; Scale (2), bg_scale_factor (2), center (2), frequency,
# amplitude, time, MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment radial

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment radial

glsl radial
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 bg_scale_factor;
uniform vec2 center;
uniform float frequency;
uniform float amplitude;
uniform float time;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 p = (uv - center) * bg_scale_factor;
  float r = length(p);
  float phase = r * frequency - 6.2831853 * time;
  vec2 dir = r > 1e-5 ? p / r : vec2(0.0);
  vec2 d = dir * amplitude * sin(phase) / bg_scale_factor;
  vec3 c = texture(Background, uv + d).rgb * (1.0 + 0.08 * cos(phase));
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
