# Waves travelling along "direction": the background lookup moves along "direction_n" by
# "amplitude" times a sine of "frequency" radians a square unit, whose crests run along
# "direction" at one wavelength per unit of "time". Crests catch a little light.
# Parameters: Background, Mask; Scale (2), direction (2), direction_n (2), frequency,
# amplitude, time, MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment waves

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment waves

glsl waves
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 Scale;
uniform vec2 direction;
uniform vec2 direction_n;
uniform float frequency;
uniform float amplitude;
uniform float time;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 p = uv * Scale;
  float phase = frequency * dot(p, direction) - 6.2831853 * time;
  float w = sin(phase);
  vec2 d = direction_n * amplitude * w;
  vec3 c = texture(Background, uv + d).rgb * (1.0 + 0.06 * cos(phase));
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
