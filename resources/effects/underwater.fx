# Underwater wobble: the lookup moves in x by a sine across y and in y by a sine across x,
# "frequency" (x, y) radians over the picture (x carries the aspect, so the wobble is
# round), "amplitude" in texture units, running with "time"; a weaker second harmonic keeps
# it from looking mechanical.
# Parameters: Background, Mask; Scale (2), frequency (2), amplitude, time, MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment underwater

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment underwater

glsl underwater
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 frequency;
uniform float amplitude;
uniform float time;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  float t = time * 6.2831853;
  vec2 d;
  d.x = sin(uv.y * frequency.y + t) + 0.35 * sin(uv.y * frequency.y * 2.3 - t * 1.7 + 1.3);
  d.y = cos(uv.x * frequency.x + t * 0.8) + 0.35 * cos(uv.x * frequency.x * 1.9 + t * 1.3 + 0.4);
  vec3 c = texture(Background, uv + d * amplitude).rgb;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
