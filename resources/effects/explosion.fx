# Explosion: a fireball whose heat comes from a radial falloff and drifting noise,
# coloured through a gradient picture between "color2" (cool) and "color1" (hot).
# Parameters: GradientTex, NoiseTex (textures); color1, color2 (3 floats);
# noise_shift (4: previous and current offsets), noise_params (3: shape, noise, burn),
# time (2: cross-fade of the offsets), phase_3rd (2: fade-out progress), phase_1st (growth ramp).

sampler GradientTex linear clamp
sampler NoiseTex linear wrap

technique Main
  pass
    blend srcalpha one
    cull none
    depth off
    fragment fireball

glsl fireball
uniform sampler2D GradientTex;
uniform sampler2D NoiseTex;
uniform vec3 color1;
uniform vec3 color2;
uniform vec4 noise_shift;
uniform vec3 noise_params;
uniform vec2 time;
uniform vec2 phase_3rd;
uniform float phase_1st;
void main() {
  vec2 uv = v_texcoord0.xy;
  float n0 = texture(NoiseTex, uv * 1.3 + noise_shift.xy).r;
  float n1 = texture(NoiseTex, uv * 1.3 + noise_shift.zw).r;
  float n = mix(n0, n1, time.x);
  float d = length(uv - 0.5) * 2.0;
  float shape = clamp(1.0 - d, 0.0, 1.0);
  // Hot in the middle, broken up by the noise; the fade burns it away from the edge in.
  float heat = shape * noise_params.x + (n - 0.5) * noise_params.y * 2.0 + phase_1st * 0.15;
  heat -= phase_3rd.x * (noise_params.z + 0.6);
  float h = clamp(heat, 0.0, 1.0);
  vec4 g = texture(GradientTex, vec2(0.02 + h * 0.96, 0.5));
  vec3 rgb = g.rgb * mix(color2, color1, h);
  float a = g.a * smoothstep(0.0, 0.12, heat) * smoothstep(1.0, 0.85, d) * v_diffuse.a;
  o_color = vec4(rgb * v_diffuse.rgb, a);
}
end
