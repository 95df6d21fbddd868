# Waterfall over the effect's own grid. "Noise": the background inside the region shivers by a
# noise picture ("NoiseMap", tiled by "bump_scale") scrolling along the fall ("noise_shift"),
# "noise_amplitude" in texture units. "ColorWaves": one draw per layer; each shows the
# background looked up at "shift" (so it slides along the fall), tinted by "base_color",
# weighted by "transluency" and by how bright it is: "treshold" 1 lets everything but the
# darkest parts fall, lower values only the bright water.
# Parameters: Background, Mask, NoiseMap; noise_shift (2), bump_scale (2), noise_amplitude,
# base_color (3), treshold, shift (2), transluency, MaskOn.

sampler Background linear mirror
sampler Mask linear clamp
sampler NoiseMap linear wrap

technique Noise
  pass
    blend off
    cull none
    depth off
    fragment noise

technique ColorWaves
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    fragment waves

glsl common
uniform sampler2D Background;
uniform sampler2D Mask;
uniform float MaskOn;
float MaskAt(vec2 uv) { return MaskOn > 0.5 ? texture(Mask, uv).r : 1.0; }
end

glsl noise
uniform sampler2D NoiseMap;
uniform vec2 noise_shift;
uniform vec2 bump_scale;
uniform float noise_amplitude;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 n = texture(NoiseMap, uv * bump_scale + noise_shift).rg * 2.0 - 1.0;
  vec3 c = texture(Background, uv + n * noise_amplitude).rgb;
  o_color = vec4(mix(texture(Background, uv).rgb, c, MaskAt(uv)), 1.0);
}
end

glsl waves
uniform vec3 base_color;
uniform float treshold;
uniform vec2 shift;
uniform float transluency;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = texture(Background, uv + shift).rgb;
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  float w = smoothstep(1.0 - treshold, 1.0 - treshold + 0.25, luma);
  o_color = vec4(c + base_color, clamp(transluency * w * MaskAt(uv), 0.0, 1.0));
}
end
