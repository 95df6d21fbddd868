# Rotation: the picture turned about its centre. Positions relative to the centre ("offset"
# is minus the centre) go to square units ("Scale"), through "coord_transf" (row vector
# times matrix) and back; content at p appears where p' * coord_transf = p.
# Parameters: Background, Mask; Scale (2), coord_transf (4), offset (2), MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment rotation

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment rotation

glsl rotation
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 Scale;
uniform float coord_transf[4];
uniform vec2 offset;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 p = (uv + offset) * Scale;
  vec2 q = vec2(p.x * coord_transf[0] + p.y * coord_transf[2], p.x * coord_transf[1] + p.y * coord_transf[3]);
  vec3 c = texture(Background, q / Scale - offset).rgb;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
